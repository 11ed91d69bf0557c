// The settings the window shows and the dialogs that edit them, the output
// folder choice, the menu below KVTButton3 and Help.

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileDialog>
#include <QLayout>
#include <QMenu>
#include <QMessageBox>
#include <QUrl>
#include <stdexcept>

#include "app/about_form.h"
#include "app/data_folder.h"
#include "app/desktop_opener.h"
#include "app/format_card.h"
#include "app/main_window.h"
#include "app/preview_player.h"
#include "app/program_files.h"
#include "app/recent_videos_menu.h"
#include "app/sure_form.h"
#include "app/window_host.h"
#include "controls/kvt_button.h"
#include "dialogs/effects_form.h"
#include "dialogs/format_form.h"
#include "dialogs/frames_form.h"
#include "dialogs/size_form.h"
#include "dialogs/time_form.h"
#include "settings/settings_tables.h"
#include "settings/stored_settings.h"
#include "ui_main_window.h"

namespace cw {

// The six dialogs are children of the window. The stored format and GIF level are then read from
// Setup.ini into FSettings and shown, and the buttons are wired. This needs FSetup and FFormatCard
// to exist already (ShowSettings uses the card), and FPlayer too, for the connect at the end.
void TForm1::CreateDialogs() {
  FPrompt = new Tsure_Form(this);
  FEffects = new TForm_Effects(this);
  FSize = new TForm_size(this);
  FFrames = new TForm_frames(this);
  FFormat = new TForm_Format(this);
  FTime = new TForm_time(this);

  // A value that is no format falls back to Animated GIF, and the user is told.
  const TStoredFormat stored = ReadStoredOutputFormat(*FSetup);
  // The message box is modal; stored.Format is applied after it whether or not a problem was
  // reported.
  if (!stored.Problem.empty())
    QMessageBox::critical(this, QStringLiteral("Clipweaver"), QString::fromStdString(stored.Problem));
  FSettings.OutputFormat = stored.Format;
  const TStoredGifLevel level = ReadStoredGifLevel(*FSetup);
  // A bad GIF level is only a warning; the level and the maximum size are taken from the result
  // either way.
  if (!level.Problem.empty())
    QMessageBox::warning(this, QStringLiteral("Clipweaver"), QString::fromStdString(level.Problem));
  FSettings.GifLevel = level.Level;
  FSettings.GifMaxSize = level.MaxSize;
  // Without a video this only updates the Format card and clears the estimate label through
  // RequestEstimate.
  ShowSettings();

  // Size and frame-count choices stay in FSettings for this session only; of these buttons, only
  // the Format choice is written to Setup.ini.
  connect(ui->KVTButton2, &TKVTButton::OnClick, this, [this] { EditSettings(*FSize); });
  connect(ui->KVTButton7, &TKVTButton::OnClick, this, [this] { EditSettings(*FFrames); });
  connect(ui->KVTButton6, &TKVTButton::OnClick, this, [this] {
    // Nothing is stored after Cancel. The format is written before the GIF level, so if writing
    // the format throws, the level is not written either.
    if (!EditSettings(*FFormat)) return;
    try {
      StoreOutputFormat(*FSetup, FSettings.OutputFormat);
      StoreGifLevel(*FSetup, FSettings.GifLevel, FSettings.GifMaxSize);
    } catch (const std::exception& error) {
      // The choice still holds for this run of the program; only keeping it failed.
      QMessageBox::warning(
          this, QStringLiteral("Clipweaver"),
          QStringLiteral("The format choice could not be saved.\n") + QString::fromLocal8Bit(error.what()));
    }
  });
  // The effects dialog does not edit FSettings; its choice arrives through effectChosen and
  // ChooseEffect.
  connect(ui->KVTButton5, &TKVTButton::OnClick, this, [this] { FEffects->exec(); });
  connect(FEffects, &TForm_Effects::effectChosen, this, &TForm1::ChooseEffect);
  // FPlayer must already be set when this runs, or the range typed in the time dialog reaches no
  // player.
  connect(FTime, &TForm_time::rangeAccepted, FPlayer, &TPreviewPlayer::TypedRangeAccepted);
}

void TForm1::ShowSettings() {
  // A format number outside the list keeps the designed caption.
  const int format = FSettings.OutputFormat;
  // Example: with kOutputFormatCount formats, numbers 0 to count minus 1 are listed; -1 or count
  // is not.
  const bool listed = format >= 0 && format < kOutputFormatCount;
  if (listed) FFormatCard->Show(FSettings);
  // The estimate is requested before the no-video return, so it is cleared or renewed in both
  // cases.
  RequestEstimate();
  // Without a video, the size, effect and frame captions keep what they show, such as the "None"
  // that ShowFailedLoad sets.
  if (!FPlayerState.VideoLoaded()) return;
  ui->KVTButton2->SetMYText(SizeCaption(FSettings, FPlayerState));
  ui->KVTButton5->SetMYText(QString::fromStdString(FSettings.Effect));
  ui->KVTButton7->SetMYText(QString::number(FSettings.OutputFrameCount()));
}

// Edit returns false on Cancel; the window then shows nothing new, and the caller learns that
// nothing changed.
bool TForm1::EditSettings(TOptionDialog& dialog) {
  if (!dialog.Edit(FSettings)) return false;
  ShowSettings();
  return true;
}

// The name is stored before repainting, so PaintCurrentFrame composes the current picture with the
// new effect.
void TForm1::ChooseEffect(const QString& name) {
  FSettings.Effect = name.toStdString();
  ShowSettings();
  PaintCurrentFrame();
}

// Reached through TWindowView; FFrames is checked because it stays null until CreateDialogs has
// run.
void TForm1::OutputCountChanged(int count) {
  ui->KVTButton7->SetMYText(QString::number(count));
  if (FFrames) FFrames->ShowOutputCount(count);
  RequestEstimate();
}

// Opens only when the state takes player commands and the time dialog has been created.
void TForm1::OpenTimeSet() {
  if (!PlayerCommandsTaken(State()) || !FTime) return;
  FTime->OpenFor(FPlayerState, this);
}

void TForm1::ChooseOutputFolder() {
  if (!ControlsFor(State()).Folder) return;  // the run has read its folder; a new one would not apply
  // The browser opens at the current output folder (or the nearest folder of it that is there).
  const std::string start = NearestExistingFolder(FSettings.OutputFolder, FDataFolder.string());
  const QString chosen = QFileDialog::getExistingDirectory(this, QString::fromLatin1(kFolderBrowserTitle),
                                                           QString::fromStdString(start), QFileDialog::ShowDirsOnly);
  QCoreApplication::processEvents();
  if (chosen.isEmpty()) return;
  // The folder is kept with a trailing separator; Edit1 and Setup.ini show the same text.
  const std::string folder = WithTrailingSeparator(chosen.toStdString());
  // The folder takes effect in FSettings and Edit1 before the write, so a failed write leaves it
  // in use for this session; only keeping it fails.
  FSettings.OutputFolder = folder;
  ui->Edit1->setText(QString::fromStdString(folder));
  ui->Edit1->setCursorPosition(0);
  try {
    FSetup->Write("Setup", "OutputDir", folder);
  } catch (const std::runtime_error& error) {
    QMessageBox::warning(this, QStringLiteral("Clipweaver"),
                         QStringLiteral("The output folder could not be stored:\n") + QString::fromUtf8(error.what()));
  }
}

// The menu is built on first use and kept; later calls only pop it up. The recent videos submenu
// is FRecent's own menu, so its entries change without the menu being rebuilt.
void TForm1::ShowMenu() {
  if (!FMenu) {
    FMenu = new QMenu(this);
    FMenu->setObjectName(QStringLiteral("PopupMenu"));
    FMenu->addAction(FShortcuts->Action(TKeyCommand::Open));
    FMenu->addMenu(FRecent->Menu());
    QMenu* keys = FMenu->addMenu(QStringLiteral("Keyboard"));
    keys->setObjectName(QStringLiteral("KeyboardMenu"));
    FShortcuts->AddPlayerKeysTo(*keys);
    FMenu->addAction(FShortcuts->Action(TKeyCommand::Help));
    FMenu->addSeparator();
    FMenu->addAction(QStringLiteral("Product overview"), this, [this] { OpenLink("ProductOverview"); });
    FMenu->addAction(QStringLiteral("Support via email"), this, [this] { OpenLink("SupportEmail"); });
    FMenu->addAction(QStringLiteral("Support via Twitter"), this, [this] { OpenLink("SupportTwitter"); });
    FMenu->addSeparator();
    FMenu->addAction(QStringLiteral("About"), this, [this] { ShowAbout(); });
  }
  // Pops up 20 pixels below KVTButton3's top-left corner, in screen coordinates.
  FMenu->popup(ui->KVTButton3->mapToGlobal(QPoint(0, 20)));
}

void TForm1::OpenLink(const char* key) {
  // An empty address from ProgramLink opens nothing and shows no message.
  const QString address = ProgramLink(QString::fromLatin1(key));
  if (!address.isEmpty()) QDesktopServices::openUrl(QUrl(address));
}

void TForm1::ShowHelp() {
  // The user guide shipped with the program, unless the links file names another page.
  const QString guide = ProgramFile(QStringLiteral("guide/index.html"));
  // The local guide's file URL is the fallback for the "Help" link; when the guide is missing, the
  // fallback is empty.
  const QString address =
      ProgramLink(QStringLiteral("Help"), guide.isEmpty() ? QString() : QUrl::fromLocalFile(guide).toString());
  // Without a browser the guide can still be read: say where it is.
  const QString where = guide.isEmpty() ? address : guide;
  const auto tellWhere = [this, where] {
    QMessageBox box(QMessageBox::Information, QStringLiteral("Help"),
                    where.isEmpty() ? QStringLiteral("The user guide is not installed with this program.")
                                    : QStringLiteral("No web browser could show the user guide. It is here:\n") + where,
                    QMessageBox::Ok, this);
    box.setObjectName(QStringLiteral("HelpLocation"));
    box.setTextInteractionFlags(Qt::TextSelectableByMouse);
    box.exec();
  };
  // The lambda holds its own copy of `where`, so it stays valid whenever OpenWithDesktop calls it.
  if (address.isEmpty()) tellWhere();
  else OpenWithDesktop(address, this, tellWhere);
}

void TForm1::ShowAbout() {
  // FAbout stays null until CreateAboutWindow has run.
  if (!FAbout) return;
  // Its fixed size comes from its layout: settle that first, so it centres correctly.
  FAbout->ensurePolished();
  if (QLayout* layout = FAbout->layout()) layout->activate();
  FAbout->adjustSize();
  const QRect main = frameGeometry();
  // Example: main frame at x=100, width 903, About width 401 gives 100 + 451 - 200 = 351.
  FAbout->move(main.x() + main.width() / 2 - FAbout->width() / 2, main.y() + main.height() / 2 - FAbout->height() / 2);
  FAbout->exec();
}

}  // namespace cw
