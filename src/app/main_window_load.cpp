// Loading a video into the window: the open dialog, drops, and everything the
// load sets in the window.

#include <QApplication>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileDialog>
#include <QMimeData>
#include <QUrl>
#include <exception>

#include "app/main_window.h"
#include "app/window_host.h"
#include "controls/kvt_button.h"
#include "dialogs/frames_form.h"
#include "dialogs/size_form.h"
#include "player/video_loader.h"

namespace cw {
namespace {

// The open dialog's type list, as description|patterns pairs.
constexpr const char* kVideoTypes =
    "AVI *.avi|*.avi|MPEG *.mpg;*.mpeg;*.m1v;*.mp2|*.mpg;*.mpeg;*.m1v;*.mp2|Windows Media *.wmv;*.wm;*.asf|"
    "*.wmv;*.wm;*.asf|DVD *.vob|*.vob|MicroSoft TV *.dvr-ms|*.dvr-ms|RealMedia *.rm;*.rmvb|*.rm;*.rmvb|"
    "All Media|*.avi;*.mpg;*.mpeg;*.m1v;*.mp2;*.wmv;*.wm;*.asf;*.vob;*.flv;*.swf;*.dvr-ms;*.rm;*.rmvb;*.mp4;"
    "*.3gp;*.mov;*.mkv|Other Media *.*|*.*";
constexpr int kPreselectedType = 6;  // "All Media"

}  // namespace

// The type list in the file dialog's form: "AVI *.avi (*.avi)", ...
QStringList VideoTypeFilters() {
  const QStringList parts = QString::fromLatin1(kVideoTypes).split(QLatin1Char('|'));
  QStringList filters;
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QString patterns = parts[i + 1];
    patterns.replace(QLatin1Char(';'), QLatin1Char(' '));
    filters << parts[i] + QStringLiteral(" (") + patterns + QLatin1Char(')');
  }
  return filters;
}

void TForm1::OpenFile(const QString& fileName) {
  if (fileName.isEmpty()) return;
  mtv = fileName;
  LoadVideo();
}

void TForm1::dragEnterEvent(QDragEnterEvent* event) {
  if (event->mimeData()->hasUrls()) event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent* event) {
  QStringList files;
  for (const QUrl& url : event->mimeData()->urls())
    if (url.isLocalFile()) files << url.toLocalFile();
  if (files.isEmpty()) return;
  event->acceptProposedAction();
  DropFiles(files);
}

void TForm1::DropFiles(const QStringList& files) {
  // A load during a run or another load would take the decoder from under it.
  if (files.isEmpty() || FRunFlags.Converting || !OPEN_BUTTON->isEnabled()) return;
  OpenFile(files.first());  // the others are ignored
}

void TForm1::LoadVideo() {
  if (mtv.isEmpty()) {
    QFileDialog dialog(this);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList filters = VideoTypeFilters();
    dialog.setNameFilters(filters);
    dialog.selectNameFilter(filters[kPreselectedType]);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return;
    mtv = dialog.selectedFiles().first();
  }
  TLoopScope loop(*this);
  OPEN_BUTTON->setEnabled(false);
  path->setStyleSheet(QStringLiteral("color: #c0c0c0;"));
  path->setText(mtv);
  path->setCursorPosition(0);
  const std::string fileName = mtv.toStdString();
  mtv.clear();

  Form_frames->FillSettings(FSettings);  // the frame count uses the current rate
  const TLoadResult result =
      cw::LoadVideo(FAVProbe, FPlayerState, FSettings, fileName, LibraryFolder(), [this] { FHost->Pump(); });
  switch (result.Status) {
    case lsLibraryFailed:
      FHost->ShowMessage(result.Message);
      unsetCursor();
      OPEN_BUTTON->setEnabled(true);
      emit VideoLoaded(false);
      return;
    case lsOpenFailed:
      FHost->ShowMessage(result.Message);
      path->clear();
      unsetCursor();
      OPEN_BUTTON->setEnabled(true);
      emit VideoLoaded(false);
      return;
    case lsBadVideo:
      ShowFailedLoad(QString::fromStdString(result.Message), true);
      break;
    case lsLoaded:
      try {
        ShowLoadedVideo();
      } catch (const std::exception&) {
        ShowFailedLoad(QString::fromLatin1(kUnrecognisedVideoMessage), true);
      }
      break;
  }
  FHost->Pump();
  OPEN_BUTTON->setEnabled(true);
  unsetCursor();
  Display->setCursor(Qt::PointingHandCursor);
  emit VideoLoaded(result.Loaded());
}

void TForm1::ShowFailedLoad(const QString& message, bool disablePlayer) {
  FHost->ShowMessage(message.toStdString());
  path->clear();
  if (disablePlayer) SetPlayerButtonsEnabled(false);
}

void TForm1::ShowLoadedVideo() {
  const PlayerState& s = FPlayerState;
  Label8->setText(QString::fromStdString(OriginalInfoText(s)));

  Form_size->PrimeForVideo(s);
  KVTButton2->SetMYText(QString::fromStdString(SizeText(s)));
  KVTButton5->SetMYText(QStringLiteral("None"));
  PaintCurrentFrame();  // recomposed from the decoded picture: the effect is back to none
  Form_frames->PrimeForVideo(s);
  KVTButton7->SetMYText(QString::number(s.OutputFrameCount));

  Label9->setText(QString::fromStdString(StartPointText(0)));
  Label12->setText(QString::fromStdString(EndPointText(s.VideoDuration)));

  Image_pro->resize(0, Image_pro->height());
  Panel1->move(8, Panel1->y());
  Panel2->move(Image9->x() + Image9->width(), Panel2->y());
  work_image->setGeometry(Panel1->x() + 10, work_image->y(), Panel2->x() - Panel1->x() - Panel1->width(),
                          work_image->height());
  for (QWidget* part : {static_cast<QWidget*>(Image9), static_cast<QWidget*>(Image_pro),
                        static_cast<QWidget*>(work_image), static_cast<QWidget*>(Panel1),
                        static_cast<QWidget*>(Panel2)})
    part->show();
  Panel1->raise();
  Panel2->raise();

  SetPlayerButtonsEnabled(true);
  SetOptionButtonsEnabled(true);
}

void TForm1::SetPlayerButtonsEnabled(bool enabled) {
  for (TKVTButton* button : {PLAY_BUTTON, PAUSE_BUTTON, STOP_BUTTON, PREV_BUTTON, NEXT_BUTTON, CAP_BUTTON})
    button->setEnabled(enabled);
}

void TForm1::SetOptionButtonsEnabled(bool enabled) {
  for (TKVTButton* button : {KVTButton2, KVTButton5, KVTButton6, KVTButton7, KVTButton8, RUN_BUTTON})
    button->setEnabled(enabled);
  // Captions dim with their cards.
  const QColor caption = enabled ? QColor(0xE6, 0xE9, 0xEE) : QColor(0x6E, 0x74, 0x80);
  for (TKVTButton* button : {KVTButton2, KVTButton5, KVTButton6, KVTButton7}) button->SetMYTextColor(caption);
}

}  // namespace cw
