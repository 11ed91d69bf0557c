/*
 * The main window. It finds the data folder and Setup.ini, loads the media libraries, builds the
 * timeline, the preview player and the size estimate worker, and wires the controls. What the
 * controls allow follows one state: Closing while a close waits, else the newest entry on the
 * FActivities stack, else FBaseState. EnterState and LeaveState push and pop that stack, and both
 * end in ShowControls, which maps the state through ControlsFor onto each control. A close asked
 * for while an activity's loop runs is put off: closeEvent stops playback, cancels a run, marks
 * the close and ignores it, and LeaveState asks again once the stack is empty.
 */
#include "app/main_window.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QFont>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <QtMath>

#include "app/about_form.h"
#include "app/anchors.h"
#include "app/bitmap_image.h"
#include "app/data_folder.h"
#include "app/format_card.h"
#include "app/preview_player.h"
#include "app/recent_videos_menu.h"
#include "app/size_estimate_worker.h"
#include "app/sure_form.h"
#include "app/timeline.h"
#include "app/window_host.h"
#include "controls/artwork.h"
#include "controls/kvt_button.h"
#include "convert/conversion_run.h"
#include "dialogs/effects_form.h"
#include "dialogs/format_form.h"
#include "dialogs/frames_form.h"
#include "dialogs/size_form.h"
#include "dialogs/time_form.h"
#include "player/my_seek.h"
#include "settings/stored_settings.h"
#include "ui_main_window.h"

namespace cw {
namespace fs = std::filesystem;

namespace {

// Caption size and offset for the four option cards, set once in DressControls.
constexpr int kOptionCaptionSize = 23;
constexpr int kOptionCaptionTop = 5;

// The label rules name their panel: the dialogs are the window's children and
// have labels of the same names, which must keep the plain dialog look.
const char* const kStyle = R"(
  QWidget#Panel4, QWidget#Panel5 { background: #1f2229; }
  QWidget#Panel3 { background: #000000; }
  QWidget#Panel4 QLabel#Label7, QWidget#Panel5 QLabel#Label6 { color: #e6e9ee; font: bold 13px; }
  QWidget#Panel5 QLabel#Label6 { color: #c0c0c0; }
  QWidget#Panel5 QLabel#Label8, QWidget#Panel5 QLabel#Label9, QWidget#Panel5 QLabel#Label12 {
    color: #9aa3b2; font-size: 13px; }
  QWidget#Panel5 QLabel#Label11 { color: #5cdbce; font: bold 11px; }
  QWidget#Panel5 QLabel#EstimateLabel { color: #8a93a2; font-size: 11px; }
  QLineEdit#path, QLineEdit#Edit1 { background: #2a2b30; color: #c0c0c0; border: none; font-size: 12px; }
  QLabel#Image1, QLabel#Image11 { border-image: url(:/artwork/field.png) 5 5 5 5 stretch; }
  QLabel#Image7 { border-image: url(:/artwork/top_bar.png) 0 0 0 0 stretch; }
  QLabel#Image8 { border-image: url(:/artwork/bottom_panel.png) 0 0 0 0 stretch; }
  QLabel#Image10, QLabel#Image12 { border-image: url(:/artwork/field_cap.png) 0 0 0 0 stretch; }
  QLabel#Image9 { background: #3a3f4b; }
  QLabel#Image_pro { background: #2ec4b6; }
  QLabel#work_image { background: #7c6cf2; border-radius: 2px; }
  QLabel#Panel_wait { background: #ffffff; color: #16181d; font: bold 12px;
                      border: 2px outset #d0d4da; }
)";

// Captions of the option cards, bright while they take clicks.
const QColor kCaptionColour(0xE6, 0xE9, 0xEE);
// Used while ShowControls disables the cards, so their captions read as unavailable.
const QColor kDimCaptionColour(0x6E, 0x74, 0x80);

// An empty caption leaves the button's existing caption as it is.
void SetButton(TKVTButton* button, const char* artwork, const QString& caption = {}) {
  button->SetPicture(LoadArtwork(QString::fromLatin1(artwork)));
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  if (!caption.isEmpty()) button->SetMYText(caption);
}

}  // namespace

// --- Creation -------------------------------------------------------------------

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), ui(new Ui::TForm1) {
  // Where the picture buttons' "Arial" is not installed, a narrow sans stands in,
  // so the designed caption sizes fit the buttons.
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed"));
  ui->setupUi(this);
  setStyleSheet(QString::fromLatin1(kStyle));
  // main keeps the window as a local object, so closing it must not delete it.
  setAttribute(Qt::WA_DeleteOnClose, false);

  // Must come before the stored output folder is read further down, since it creates FSetup.
  FindDataFolder();
  setAcceptDrops(true);

  // On failure the constructor returns with FInitialised false and nothing below built, so
  // FTimeline and FPlayer stay null; main then exits with 1.
  if (!FDecoder.AVLibLoaded() && !FDecoder.LoadAVLib(LibraryFolder())) {
    QMessageBox::critical(nullptr, QStringLiteral("Clipweaver"), QString::fromLatin1(kInitialisationFailedMessage));
    return;
  }
  FInitialised = true;

  // The timeline gets the track's widgets and shares FPlayerState with the player.
  FTimeline =
      std::make_unique<TTimeline>(TTimeline::TParts{ui->Image9, ui->Image_pro, ui->work_image, ui->Panel1, ui->Panel2,
                                                    ui->Label9, ui->Label12, ui->Label11, ui->Image8},
                                  FPlayerState);
  FHost = std::make_unique<TWindowHost>(*this);
  FPlayer = new TPreviewPlayer(*this, *FHost, this);
  // The estimate worker loads its own libraries from the same folder as the decoder.
  FEstimate = new TSizeEstimateWorker(LibraryFolder(), this);
  connect(FEstimate, &TSizeEstimateWorker::Ready, this, &TForm1::ShowEstimate);
  connect(FEstimate, &TSizeEstimateWorker::Failed, this, [this] { ui->EstimateLabel->clear(); });
  DressControls();
  WireKeys();
  // cancel_run takes RUN_BUTTON's place; ShowControls shows exactly one of the two.
  ui->cancel_run->move(ui->RUN_BUTTON->pos());

  // The placeholder stands in as the preview until a video is loaded.
  FBitmap = FPlaceholder;
  const TStoredFolder stored = ReadStoredOutputFolder(*FSetup, FDataFolder.string());
  // A stored folder with a problem is still used after the warning.
  if (!stored.Problem.empty())
    QMessageBox::warning(this, QStringLiteral("Clipweaver"), QString::fromStdString(stored.Problem));
  FSettings.OutputFolder = stored.Folder;
  ui->Edit1->setText(QString::fromStdString(stored.Folder));
  WireCommands();
  // Needs FTimeline and the controls dressed above, because it calls into both.
  ShowControls();
  resize(kClientWidth, kClientHeight);
}

TForm1::~TForm1() {
  // Detach the encoder's events before it stops, then stop it and wait.
  FEncoder.OnProgress = nullptr;
  FEncoder.OnTerminate = nullptr;
  FEncoder.OnVideoInputHook = nullptr;
  FEncoder.Stop(true);
  delete ui;
}

void TForm1::FindDataFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  // The empty last part appends a separator, so the folder text ends in one.
  fs::path folder = fs::path(documents.toStdString()) / "Quillmark" / "Clipweaver" / "";
  folder = SubstituteAccount(folder, RunningAccount(), SessionAccount());
  // The program's own folder is the fallback when the documents folder cannot be created.
  FDataFolder = EnsureDataFolder(folder, fs::path(QCoreApplication::applicationDirPath().toStdString()));
  FSetup = std::make_unique<TSetupIni>(FDataFolder / "Setup.ini");
}

// Both the decoder and the size estimate worker load the libraries from this folder.
std::string TForm1::LibraryFolder() {
  return (fs::path(QCoreApplication::applicationDirPath().toStdString()) / "LibAV").string();
}

void TForm1::DressControls() {
  // The backgrounds are drawn by the style sheet: a disabled panel (during a run)
  // keeps its colours instead of showing a greyed picture.
  ui->Image7->lower();
  ui->Image8->lower();
  for (QLabel* marker : {ui->Panel1, ui->Panel2})
    marker->setPixmap(QPixmap::fromImage(LoadArtwork(QStringLiteral("marker"))));
  // The edits only show text: clicks go through to the bar under them.
  for (QLineEdit* edit : {ui->path, ui->Edit1}) {
    edit->setAttribute(Qt::WA_TransparentForMouseEvents);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setCursorPosition(0);
  }
  ui->path->setText(QString::fromLatin1(kPathPrompt));

  SetButton(ui->OPEN_BUTTON, "button_load");
  SetButton(ui->KVTButton4, "button_help");
  SetButton(ui->KVTButton3, "button_menu");
  SetButton(ui->STOP_BUTTON, "button_stop");
  SetButton(ui->PREV_BUTTON, "button_prev");
  SetButton(ui->PLAY_BUTTON, "button_play");
  SetButton(ui->PAUSE_BUTTON, "button_pause");
  SetButton(ui->NEXT_BUTTON, "button_next");
  SetButton(ui->CAP_BUTTON, "button_capture");
  SetButton(ui->KVTButton8, "button_time");
  SetButton(ui->KVTButton1, "button_folder");
  SetButton(ui->RUN_BUTTON, "button_run");
  SetButton(ui->cancel_run, "button_cancel_run");
  const std::pair<TKVTButton*, const char*> options[] = {{ui->KVTButton2, "option_size"},
                                                         {ui->KVTButton5, "option_effect"},
                                                         {ui->KVTButton7, "option_frames"},
                                                         {ui->KVTButton6, "option_format"}};
  for (const auto& [button, artwork] : options) {
    SetButton(button, artwork, QStringLiteral("None"));
    button->SetMYTextSize(kOptionCaptionSize);
    button->SetMYTextTop_Space(kOptionCaptionTop);
  }
  // The format card alone starts with a format name instead of "None".
  ui->KVTButton6->SetMYText(QStringLiteral("Animated GIF"));
  FPlaceholder = BitmapFromImage(LoadArtwork(QStringLiteral("placeholder")));

  FWaitPanel = new QLabel(QStringLiteral("You're almost done, please wait..."), centralWidget());
  FWaitPanel->setObjectName(QStringLiteral("Panel_wait"));
  FWaitPanel->setAlignment(Qt::AlignCenter);
  FWaitPanel->resize(245, 51);
  FWaitPanel->hide();

  // Design sizes of the two panels: the full client width by 34 and by 189 pixels.
  FTopAnchors = new TAnchors(ui->Panel4, QSize(kClientWidth, 34));
  FBottomAnchors = new TAnchors(ui->Panel5, QSize(kClientWidth, 189));
  // Panel5's resize events drive the bottom anchors and FormResize, through eventFilter.
  ui->Panel5->installEventFilter(this);
}

void TForm1::WireCommands() {
  connect(ui->OPEN_BUTTON, &TKVTButton::OnClick, this, [this] { ChooseVideo(); });
  ui->Image1->installEventFilter(this);
  ui->Image11->installEventFilter(this);
  connect(ui->RUN_BUTTON, &TKVTButton::OnClick, this, [this] { Run(); });
  connect(ui->cancel_run, &TKVTButton::OnClick, this, [this] { CancelRun(); });
  connect(ui->KVTButton1, &TKVTButton::OnClick, this, [this] { ChooseOutputFolder(); });
  connect(ui->KVTButton3, &TKVTButton::OnClick, this, [this] { ShowMenu(); });
  connect(ui->KVTButton4, &TKVTButton::OnClick, this, [this] { ShowHelp(); });

  connect(ui->PLAY_BUTTON, &TKVTButton::OnClick, FPlayer, &TPreviewPlayer::Play);
  connect(ui->PAUSE_BUTTON, &TKVTButton::OnClick, FPlayer, &TPreviewPlayer::Pause);
  connect(ui->STOP_BUTTON, &TKVTButton::OnClick, FPlayer, &TPreviewPlayer::Stop);
  connect(ui->PREV_BUTTON, &TKVTButton::OnClick, FPlayer, &TPreviewPlayer::StepStartBack);
  connect(ui->NEXT_BUTTON, &TKVTButton::OnClick, FPlayer, &TPreviewPlayer::StepEndForward);
  connect(ui->CAP_BUTTON, &TKVTButton::OnClick, FPlayer, &TPreviewPlayer::Capture);
  connect(ui->KVTButton8, &TKVTButton::OnClick, this, [this] { OpenTimeSet(); });
  // Clicks on the preview only toggle playback once a video is loaded.
  connect(ui->Display, &TPreviewDisplay::Clicked, this, [this] {
    if (State() != TWindowState::NoVideo) FPlayer->Toggle();
  });
  // Image_pro lies over the track and takes the presses left of the progress:
  // only the part to the right of it reaches the track.
  ui->Image9->installEventFilter(this);
  // Repaints only when nothing else will: while the player advances, its loop draws the next
  // picture at the new size.
  connect(ui->Display, &TPreviewDisplay::Resized, this, [this] {
    // A resize recomposes the picture shown; while playing, the play loop draws.
    if (FPlayerState.PlaybackIdle || !PreviewAdvancing()) PaintCurrentFrame();
  });
}

void TForm1::CreateAboutWindow() { FAbout = new TAboutForm(this); }

// --- The state --------------------------------------------------------------------

TWindowState TForm1::State() const {
  // A pending close outranks every activity and the base state.
  if (FClosing) return TWindowState::Closing;
  // The activity entered last decides the state.
  return FActivities.empty() ? FBaseState : FActivities.back();
}

void TForm1::EnterState(TWindowState state) {
  FActivities.push_back(state);
  ShowControls();
}

void TForm1::LeaveState() {
  FActivities.pop_back();
  ShowControls();
  // The close asked for while a loop delivered events happens now that it has ended.
  if (FActivities.empty() && FClosing) QTimer::singleShot(0, this, [this] { close(); });
}

void TForm1::ShowControls() {
  const TControls c = ControlsFor(State());
  ui->Panel4->setEnabled(c.Top);
  ui->OPEN_BUTTON->setEnabled(c.Open);
  ui->KVTButton1->setEnabled(c.Folder);
  for (TKVTButton* button : {ui->PLAY_BUTTON, ui->PAUSE_BUTTON, ui->STOP_BUTTON}) button->setEnabled(c.Player);
  for (TKVTButton* button : {ui->PREV_BUTTON, ui->NEXT_BUTTON, ui->CAP_BUTTON, ui->KVTButton8})
    button->setEnabled(c.Range);
  // Disabled cards also get dim captions, since the caption colour is drawn by the button itself.
  for (TKVTButton* button : {ui->KVTButton2, ui->KVTButton5, ui->KVTButton6, ui->KVTButton7}) {
    button->setEnabled(c.Options);
    button->SetMYTextColor(c.Options ? kCaptionColour : kDimCaptionColour);
  }
  ui->RUN_BUTTON->setEnabled(c.Run);
  ui->RUN_BUTTON->setVisible(!c.Cancel);
  ui->cancel_run->setVisible(c.Cancel);
  if (c.Cancel) ui->cancel_run->raise();
  // Pause stands in Play's place while the player is not idle.
  ui->PLAY_BUTTON->setVisible(FPlayerState.PlaybackIdle);
  ui->PAUSE_BUTTON->setVisible(!FPlayerState.PlaybackIdle);
  FTimeline->SetShown(c.Track, c.Markers);
  // The preview takes clicks (play, pause) while the player does.
  ui->Display->setCursor(c.Player ? Qt::PointingHandCursor : Qt::ArrowCursor);
  FShortcuts->ShowFor(State());
  FRecent->SetEnabled(c.Open);
}

// --- The preview ------------------------------------------------------------------

void TForm1::ShowPreview() {
  // The effect applies only to a loaded video; the placeholder is always drawn with "None".
  ui->Display->FitDraw(FBitmap, FPlayerState.VideoLoaded() ? FSettings.Effect : std::string("None"));
}

void TForm1::ShowPlaceholder() {
  FBitmap = FPlaceholder;
  ShowPreview();
}

bool TForm1::PreviewAdvancing() const { return FPlayer->Advancing(); }

bool TForm1::PaintCurrentFrame() { return cw::PaintCurrentFrame(FDecoder, FPlayerState, *FHost); }

bool TForm1::MYSeek(int64_t pts) { return FPlayer->Seek(pts); }

void TForm1::ShowWaitPanel(bool shown) {
  FWaitPanel->setVisible(shown);
  if (shown) FWaitPanel->raise();
}

// --- Showing, resizing ---------------------------------------------------------------

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  // Only a show the program asks for recentres the window; a show from the window system, such as
  // a restore, leaves it where it is.
  if (event->spontaneous()) return;
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->geometry();
    // Trace: an 800x600 window on a 1920x1080 screen at 0,0 moves to 560,240.
    move(area.x() + area.width() / 2 - width() / 2, area.y() + area.height() / 2 - height() / 2);
  }
  raise();
  activateWindow();
}

void TForm1::changeEvent(QEvent* event) {
  // Maximise, minimise and restore keep a running playback going (the resize
  // rule below leaves the play timer on for them).
  if (event->type() == QEvent::WindowStateChange) FPlayerState.SystemSizing = true;
  QMainWindow::changeEvent(event);
}

bool TForm1::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ui->Panel5 && event->type() == QEvent::Resize) {
    FBottomAnchors->Apply();
    FormResize();
  } else if (watched == ui->Image9 && event->type() == QEvent::MouseButtonPress) {
    // The x position is in Image9's own coordinates, rounded down to whole pixels.
    FPlayer->TimelineClick(qFloor(static_cast<QMouseEvent*>(event)->position().x()));
  } else if (event->type() == QEvent::MouseButtonRelease && (watched == ui->Image1 || watched == ui->Image11)) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool inside = static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
    const TControls c = ControlsFor(State());
    if (mouse->button() == Qt::LeftButton && inside) {
      if (watched == ui->Image1 && c.Open) ChooseVideo();
      else if (watched == ui->Image11 && c.Folder) ChooseOutputFolder();
    }
  }
  // The base result is returned, so the watched widgets still get every event.
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormResize() {
  FTimeline->PlaceAll();
  // The preview plays on through any resize: the play loop composes each
  // picture at the area's new size, and the play timer keeps running.
  FPlayerState.SystemSizing = false;
  PlaceWaitPanel();
}

void TForm1::PlaceWaitPanel() {
  // Centred across, one full height above the middle.
  const QPoint origin = centralWidget()->mapFrom(this, QPoint(0, 0));
  FWaitPanel->move(origin.x() + width() / 2 - FWaitPanel->width() / 2,
                   origin.y() + height() / 2 - FWaitPanel->height());
}

// --- Keys --------------------------------------------------------------------------

void TForm1::keyPressEvent(QKeyEvent* event) {
  const TWindowState state = State();
  // Keys act only in the states where a video is loaded and no run or dialog is active.
  const bool player = state == TWindowState::Ready || state == TWindowState::Playing || state == TWindowState::Seeking;
  // Holding Space toggles once, not once per repeat.
  if (player && !event->isAutoRepeat()) {
    if (event->key() == Qt::Key_Space) FPlayer->Toggle();
    else if (event->key() == Qt::Key_Escape) FPlayerState.EscapeHeld = true;
  }
  QMainWindow::keyPressEvent(event);
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
  // EscapeHeld is true only while Esc is down, so a held key keeps stopping a seek until it is
  // released.
  if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) FPlayerState.EscapeHeld = false;
  QMainWindow::keyReleaseEvent(event);
}

// --- Closing ------------------------------------------------------------------------

void TForm1::closeEvent(QCloseEvent* event) {
  // Stop whatever runs: the play loop, a seek (as Esc does), a conversion.
  FPlayerState.PlaybackIdle = true;
  // FPlayer is null when initialisation failed.
  if (FPlayer) FPlayer->StopTimer();
  TConversionRun::Cancel(FRunFlags);
  if (!FActivities.empty()) {
    // The loop still uses the decoder and the preview bitmap: let it end first.
    FPlayerState.EscapeHeld = true;
    FClosing = true;
    ShowControls();
    event->ignore();
    return;
  }
  FClosing = false;
  FPlayerState.EscapeHeld = false;
  // Reached only with no activity left, so no loop can still use the decoder or the bitmap.
  FDecoder.CloseFile();
  FBitmap = TBitmap();
  event->accept();
}

}  // namespace cw
