#include "app/main_window.h"

#include <QCloseEvent>
#include <QFont>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QStandardPaths>
#include <QTimer>
#include <algorithm>

#include "app/about_form.h"
#include "app/anchors.h"
#include "app/artwork.h"
#include "app/bitmap_image.h"
#include "app/data_folder.h"
#include "app/preview_player.h"
#include "app/sure_form.h"
#include "app/window_host.h"
#include "controls/kvt_button.h"
#include "convert/conversion_run.h"
#include "dialogs/effects_form.h"
#include "dialogs/format_form.h"
#include "dialogs/frames_form.h"
#include "dialogs/size_form.h"
#include "dialogs/time_form.h"
#include "player/my_seek.h"
#include "player/timeline_geometry.h"
#include "settings/stored_settings.h"

namespace cw {
namespace fs = std::filesystem;

namespace {

constexpr int kPlayTimerInterval = 200;
constexpr int kOptionCaptionSize = 23;
constexpr int kOptionCaptionTop = 5;

// Colours of the window, matching the artwork.
const QColor kFieldColour(42, 43, 48);  // behind the path and folder texts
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

void SetButton(TKVTButton* button, const char* artwork, const QString& caption = {}) {
  button->SetPicture(LoadArtwork(QString::fromLatin1(artwork)));
  button->setCursor(Qt::PointingHandCursor);
  button->setFocusPolicy(Qt::NoFocus);
  if (!caption.isEmpty()) button->SetMYText(caption);
}

}  // namespace

// --- Creation -------------------------------------------------------------------

TForm1::TForm1(QWidget* parent) : QMainWindow(parent), FHost(std::make_unique<TWindowHost>(*this)) {
  // Where the picture buttons' "Arial" is not installed, a narrow sans stands in,
  // so the designed caption sizes fit the buttons.
  QFont::insertSubstitution(QStringLiteral("Arial"), QStringLiteral("DejaVu Sans Condensed"));
  setupUi(this);
  setStyleSheet(QString::fromLatin1(kStyle));
  setAttribute(Qt::WA_DeleteOnClose, false);

  FindDataFolder();
  setAcceptDrops(true);

  if (!FAVProbe.AVLibLoaded() && !FAVProbe.LoadAVLib(LibraryFolder())) {
    QMessageBox::critical(nullptr, QStringLiteral("Clipweaver"), QString::fromLatin1(kInitialisationFailedMessage));
    return;
  }
  FInitialised = true;

  // The timeline's mouse handling and the player come with the preview player;
  // the play timer is here so the resize and close rules can switch it.
  Timer1 = new QTimer(this);
  Timer1->setInterval(kPlayTimerInterval);

  FPlayerState = PlayerState();
  FRunFlags = TRunFlags();
  DressControls();
  SetPlayerButtonsEnabled(false);
  SetOptionButtonsEnabled(false);
  cancel_run->move(RUN_BUTTON->pos());
  cancel_run->hide();

  FBitmap = FPlaceholder;
  ReadOutputFolder();
  WireCommands();
  FPlayer = new TPreviewPlayer(*this);
  resize(kClientWidth, kClientHeight);
}

TForm1::~TForm1() {
  // Detach the encoder's events before it stops, then stop it and wait.
  FFEncoder.OnProgress = nullptr;
  FFEncoder.OnTerminate = nullptr;
  FFEncoder.OnVideoInputHook = nullptr;
  FFEncoder.Stop(true);
}

void TForm1::FindDataFolder() {
  const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  fs::path folder = fs::path(documents.toStdString()) / "Quillmark" / "Clipweaver" / "";
  folder = SubstituteAccount(folder, RunningAccount(), SessionAccount());
  DataFolder = EnsureDataFolder(folder, fs::path(QCoreApplication::applicationDirPath().toStdString()));
  Setup = std::make_unique<TSetupIni>(DataFolder / "Setup.ini");
}

void TForm1::ReadOutputFolder() {
  Edit1->setText(QString::fromStdString(DataFolder.string()));
  const TStoredFolder stored = ReadStoredOutputFolder(*Setup, DataFolder.string());
  Edit1->setText(QString::fromStdString(stored.Folder));
  if (!stored.Problem.empty())
    QMessageBox::warning(this, QStringLiteral("Clipweaver"), QString::fromStdString(stored.Problem));
}

std::string TForm1::LibraryFolder() {
  return (fs::path(QCoreApplication::applicationDirPath().toStdString()) / "LibAV").string();
}

void TForm1::DressControls() {
  // The backgrounds are drawn by the style sheet: a disabled panel (during a run)
  // keeps its colours instead of showing a greyed picture.
  Image7->lower();
  Image8->lower();
  for (QLabel* marker : {Panel1, Panel2})
    marker->setPixmap(QPixmap::fromImage(LoadArtwork(QStringLiteral("marker"))));
  // The edits only show text: clicks go through to the bar under them.
  for (QLineEdit* edit : {path, Edit1}) {
    edit->setAttribute(Qt::WA_TransparentForMouseEvents);
    edit->setFocusPolicy(Qt::NoFocus);
    edit->setCursorPosition(0);
  }
  path->setText(QString::fromLatin1(kPathPrompt));

  SetButton(OPEN_BUTTON, "button_load");
  SetButton(KVTButton4, "button_help");
  SetButton(KVTButton3, "button_menu");
  SetButton(STOP_BUTTON, "button_stop");
  SetButton(PREV_BUTTON, "button_prev");
  SetButton(PLAY_BUTTON, "button_play");
  SetButton(PAUSE_BUTTON, "button_pause");
  SetButton(NEXT_BUTTON, "button_next");
  SetButton(CAP_BUTTON, "button_capture");
  SetButton(KVTButton8, "button_time");
  SetButton(KVTButton1, "button_folder");
  SetButton(RUN_BUTTON, "button_run");
  SetButton(cancel_run, "button_cancel_run");
  const std::pair<TKVTButton*, const char*> options[] = {
      {KVTButton2, "option_size"}, {KVTButton5, "option_effect"}, {KVTButton7, "option_frames"},
      {KVTButton6, "option_format"}};
  for (const auto& [button, artwork] : options) {
    SetButton(button, artwork, QStringLiteral("None"));
    button->SetMYTextSize(kOptionCaptionSize);
    button->SetMYTextTop_Space(kOptionCaptionTop);
  }
  KVTButton6->SetMYText(QStringLiteral("Animated GIF"));
  Display->setCursor(Qt::ArrowCursor);

  MAIN_IMAGE = new QLabel(this);
  MAIN_IMAGE->setObjectName(QStringLiteral("MAIN_IMAGE"));
  MAIN_IMAGE->setPixmap(QPixmap::fromImage(LoadArtwork(QStringLiteral("placeholder"))));
  MAIN_IMAGE->hide();
  FPlaceholder = BitmapFromImage(LoadArtwork(QStringLiteral("placeholder")));

  Panel_wait = new QLabel(QStringLiteral("You're almost done, please wait..."), centralWidget());
  Panel_wait->setObjectName(QStringLiteral("Panel_wait"));
  Panel_wait->setAlignment(Qt::AlignCenter);
  Panel_wait->resize(245, 51);
  Panel_wait->hide();

  FTopAnchors = new TAnchors(Panel4, QSize(kClientWidth, 34));
  FBottomAnchors = new TAnchors(Panel5, QSize(kClientWidth, 189));
  Panel5->installEventFilter(this);
}

void TForm1::WireCommands() {
  connect(OPEN_BUTTON, &TKVTButton::OnClick, this, [this] { LoadVideo(); });
  Image1->installEventFilter(this);
  Image11->installEventFilter(this);
  connect(RUN_BUTTON, &TKVTButton::OnClick, this, [this] { RUN_BUTTONClick(); });
  connect(cancel_run, &TKVTButton::OnClick, this, [this] { cancel_runClick(); });
  connect(KVTButton1, &TKVTButton::OnClick, this, [this] { ChooseOutputFolder(); });
  connect(KVTButton3, &TKVTButton::OnClick, this, [this] { ShowMenu(); });
  connect(KVTButton4, &TKVTButton::OnClick, this, [this] { ShowHelp(); });
  connect(Display, &TPreviewDisplay::Resized, this, [this] {
    // A resize recomposes the picture shown; while playing, the play loop draws.
    if (FPlayerState.PlaybackIdle || !Timer1->isActive()) PaintCurrentFrame();
  });
}

void TForm1::CreateAboutWindow() { FormAbout = new TAboutForm(this); }

void TForm1::CreateDialogs() {
  sure_Form = new Tsure_Form(this);
  Form_Effects = new TForm_Effects(this);
  Form_size = new TForm_size(this);
  Form_frames = new TForm_frames(this);
  Form_Format = new TForm_Format(*Setup, this);
  Form_time = new TForm_time(this);
  KVTButton6->SetMYText(Form_Format->ButtonCaption());

  connect(KVTButton2, &TKVTButton::OnClick, this, [this] { ShowOptionDialog(Form_size); });
  connect(KVTButton7, &TKVTButton::OnClick, this, [this] { ShowOptionDialog(Form_frames); });
  connect(KVTButton6, &TKVTButton::OnClick, this, [this] { ShowOptionDialog(Form_Format); });
  connect(KVTButton5, &TKVTButton::OnClick, this, [this] { ShowOptionDialog(Form_Effects); });
  connect(Form_Effects, &TForm_Effects::effectChosen, this, [this](const QString& name) { ChooseEffect(name); });
}

void TForm1::ShowOptionDialog(QDialog* dialog) {
  if (!dialog) return;
  if (dialog->exec() != QDialog::Accepted) return;
  if (dialog == Form_size) KVTButton2->SetMYText(Form_size->ButtonCaption());
  else if (dialog == Form_frames) KVTButton7->SetMYText(Form_frames->ButtonCaption());
  else if (dialog == Form_Format) KVTButton6->SetMYText(Form_Format->ButtonCaption());
}

void TForm1::ChooseEffect(const QString& name) {
  KVTButton5->SetMYText(name);
  PaintCurrentFrame();
}

// --- The preview ------------------------------------------------------------------

std::string TForm1::Effect() const { return KVTButton5->MYText().toStdString(); }

void TForm1::FitDraw() { Display->FitDraw(FBitmap, FPlayerState.VideoLoaded() ? Effect() : "None"); }

bool TForm1::PaintCurrentFrame() { return cw::PaintCurrentFrame(FAVProbe, FPlayerState, *FHost); }

bool TForm1::MYSeek(int64_t pts) {
  TLoopScope loop(*this);
  return cw::MYSeek(FAVProbe, FPlayerState, *FHost, pts);
}

// --- Showing, resizing ---------------------------------------------------------------

void TForm1::showEvent(QShowEvent* event) {
  QMainWindow::showEvent(event);
  if (event->spontaneous()) return;
  if (const QScreen* screen = this->screen()) {
    const QRect area = screen->geometry();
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
  if (watched == Panel5 && event->type() == QEvent::Resize) {
    FBottomAnchors->Apply();
    FormResize();
  } else if (event->type() == QEvent::MouseButtonRelease && static_cast<QWidget*>(watched)->isEnabled()) {
    const auto* mouse = static_cast<QMouseEvent*>(event);
    const bool inside = static_cast<QWidget*>(watched)->rect().contains(mouse->position().toPoint());
    if (mouse->button() == Qt::LeftButton && inside) {
      if (watched == Image1 && Panel4->isEnabled()) LoadVideo();
      else if (watched == Image11) ChooseOutputFolder();
    }
  }
  return QMainWindow::eventFilter(watched, event);
}

void TForm1::FormResize() {
  PlaceTimeline();
  // The preview plays on through any resize: the play loop composes each
  // picture at the area's new size, and the play timer keeps running.
  FPlayerState.SystemSizing = false;
  PlaceWaitPanel();
}

void TForm1::PlaceTimeline() {
  const PlayerState& s = FPlayerState;
  if (!s.VideoLoaded() || s.VideoDuration <= 0) return;
  const int track = Image9->width();
  Image_pro->resize(ProgressBarWidth(s, track, s.TimelinePos), Image_pro->height());
  const int startLeft = StartMarkerLeft(s, track, s.StartTime);
  const int endLeft = EndMarkerLeft(s, track, s.EndTime);
  Panel1->move(startLeft, Panel1->y());
  Panel2->move(endLeft, Panel2->y());
  const TWorkBar bar = WorkBarBetween(startLeft, endLeft);
  work_image->setGeometry(bar.Left, work_image->y(), std::max(0, bar.Width), work_image->height());
}

void TForm1::PlaceWaitPanel() {
  // Centred across, one full height above the middle.
  const QPoint origin = centralWidget()->mapFrom(this, QPoint(0, 0));
  Panel_wait->move(origin.x() + width() / 2 - Panel_wait->width() / 2, origin.y() + height() / 2 - Panel_wait->height());
}

// --- Keys --------------------------------------------------------------------------

void TForm1::keyPressEvent(QKeyEvent* event) {
  const bool active = FPlayerState.VideoLoaded() && RUN_BUTTON->isVisible() && !FRunFlags.Converting;
  if (active && !event->isAutoRepeat()) {
    if (event->key() == Qt::Key_Space) {
      // The play or pause action, whichever the player's button would do now.
      if (FPlayerState.PlaybackIdle) emit PLAY_BUTTON->OnClick();
      else emit PAUSE_BUTTON->OnClick();
    } else if (event->key() == Qt::Key_Escape) {
      FPlayerState.EscapeHeld = true;
    }
  }
  QMainWindow::keyPressEvent(event);
}

void TForm1::keyReleaseEvent(QKeyEvent* event) {
  if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) FPlayerState.EscapeHeld = false;
  QMainWindow::keyReleaseEvent(event);
}

// --- Closing ------------------------------------------------------------------------

TForm1::TLoopScope::TLoopScope(TForm1& form) : FForm(form) { ++FForm.FLoopDepth; }

TForm1::TLoopScope::~TLoopScope() {
  if (--FForm.FLoopDepth == 0) FForm.LoopEnded();
}

void TForm1::LoopEnded() {
  // The close asked for while a loop delivered events happens now that it has ended.
  if (FClosePending) QTimer::singleShot(0, this, [this] { close(); });
}

void TForm1::closeEvent(QCloseEvent* event) {
  // Stop whatever runs: the play loop, a seek (as Esc does), a conversion.
  FPlayerState.PlaybackIdle = true;
  if (Timer1) Timer1->stop();
  TConversionRun::Cancel(FRunFlags);
  if (FLoopDepth > 0) {
    // The loop still uses the decoder and the preview bitmap: let it end first.
    FPlayerState.EscapeHeld = true;
    FClosePending = true;
    event->ignore();
    return;
  }
  FClosePending = false;
  FPlayerState.EscapeHeld = false;
  FAVProbe.CloseFile();
  FBitmap = TBitmap();
  FClosed = true;
  event->accept();
}

}  // namespace cw
