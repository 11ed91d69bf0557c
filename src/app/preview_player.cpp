#include "app/preview_player.h"

#include <QApplication>
#include <QLabel>
#include <QMouseEvent>
#include <QTimer>

#include "app/frame_capture_command.h"
#include "app/main_window.h"
#include "app/timeline_markers.h"
#include "common/time_text.h"
#include "controls/kvt_button.h"
#include "dialogs/frames_form.h"
#include "dialogs/time_form.h"
#include "player/my_seek.h"
#include "player/preview_loop.h"
#include "player/timeline_geometry.h"
#include "player/video_loader.h"

namespace cw {

namespace {

// The window as the player's loops see it: its events, its preview bitmap
// drawn into the preview area, its play timer.
class TPreviewHost : public TPlayerHost {
public:
  explicit TPreviewHost(TForm1& form) : FForm(form) {}
  void Pump() override { QCoreApplication::processEvents(QEventLoop::AllEvents); }
  TBitmap* PreviewBitmap() override { return &FForm.FBitmap; }
  void ShowPreview() override { FForm.FitDraw(); }
  void ShowPlaceholder() override {
    FForm.FBitmap = FForm.FPlaceholder;
    FForm.FitDraw();
  }
  bool PreviewAdvancing() const override { return FForm.Timer1->isActive(); }

private:
  TForm1& FForm;
};

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

// Marks a seek of the player as running for as long as it lives.
class TPreviewPlayer::TSeekGuard {
public:
  explicit TSeekGuard(TPreviewPlayer& player) : FPlayer(player) { FPlayer.FSeeking = true; }
  ~TSeekGuard() { FPlayer.FSeeking = false; }
  TSeekGuard(const TSeekGuard&) = delete;
  TSeekGuard& operator=(const TSeekGuard&) = delete;

private:
  TPreviewPlayer& FPlayer;
};

TPreviewPlayer::TPreviewPlayer(TForm1& form)
    : QObject(&form), FForm(form), FHost(std::make_unique<TPreviewHost>(form)) {
  FMarkers = new TTimelineMarkers(form, *this);
  connect(form.PLAY_BUTTON, &TKVTButton::OnClick, this, &TPreviewPlayer::PLAY_BUTTONClick);
  connect(form.PAUSE_BUTTON, &TKVTButton::OnClick, this, &TPreviewPlayer::PAUSE_BUTTONClick);
  connect(form.STOP_BUTTON, &TKVTButton::OnClick, this, &TPreviewPlayer::STOP_BUTTONClick);
  connect(form.PREV_BUTTON, &TKVTButton::OnClick, this, &TPreviewPlayer::PREV_BUTTONClick);
  connect(form.NEXT_BUTTON, &TKVTButton::OnClick, this, &TPreviewPlayer::NEXT_BUTTONClick);
  connect(form.CAP_BUTTON, &TKVTButton::OnClick, this, &TPreviewPlayer::CAP_BUTTONClick);
  connect(form.KVTButton8, &TKVTButton::OnClick, this, &TPreviewPlayer::KVTButton8Click);
  connect(form.Display, &TPreviewDisplay::Clicked, this, &TPreviewPlayer::DisplayClick);
  connect(form.Timer1, &QTimer::timeout, this, &TPreviewPlayer::Timer1Timer);
  form.Image9->installEventFilter(this);
  form.PAUSE_BUTTON->hide();
}

TPreviewPlayer::~TPreviewPlayer() = default;

bool TPreviewPlayer::CommandsAllowed() const {
  return FForm.FPlayerState.VideoLoaded() && !FForm.ClosePending();
}

bool TPreviewPlayer::Seek(int64_t pts) {
  TSeekGuard seeking(*this);
  return FForm.MYSeek(pts);
}

// --- Play, pause, stop -----------------------------------------------------------

void TPreviewPlayer::PLAY_BUTTONClick() {
  PlayerState& state = FForm.FPlayerState;
  if (!CommandsAllowed() || FSeeking) return;
  if (FPlaying) {
    // Pause and play again while the loop delivered events: it simply goes on.
    state.PlaybackIdle = false;
    FForm.Timer1->start();
    ShowPlayButton(false);
    return;
  }
  TForm1::TLoopScope loop(FForm);
  const bool atStreamEnd = FStreamEndPts && *FStreamEndPts == FForm.FAVProbe.FrameInfo().PTS;
  if (PlayNeedsRewind(FForm.FAVProbe, state) || atStreamEnd) {
    STOP_BUTTONClick();
    if (!CommandsAllowed()) return;
  }
  state.EndStepping = false;
  FForm.Timer1->start();
  SetRangeButtonsEnabled(false);
  ShowPlayButton(false);
  state.PlaybackIdle = false;

  FPlaying = true;
  const TPlayEnd end = RunPlayLoop(FForm.FAVProbe, state, *FHost, FPacer);
  FPlaying = false;
  FStreamEndPts.reset();
  if (end == peStreamEnd) FStreamEndPts = FForm.FAVProbe.FrameInfo().PTS;

  FForm.Timer1->stop();
  state.PlaybackIdle = true;
  ShowPlayButton(true);
  SetRangeButtonsEnabled(state.VideoLoaded());
}

void TPreviewPlayer::PAUSE_BUTTONClick() {
  FForm.FPlayerState.PlaybackIdle = true;
  FForm.Timer1->stop();
  ShowPlayButton(true);
}

void TPreviewPlayer::STOP_BUTTONClick() {
  PlayerState& state = FForm.FPlayerState;
  if (!CommandsAllowed() || FSeeking) return;
  state.PlaybackIdle = true;
  FForm.Timer1->stop();
  state.TimelinePos = state.StartTime;
  if (Seek(state.StartTime)) ShowProgress(state.StartTime);
  ShowPlayButton(true);
}

void TPreviewPlayer::DisplayClick() {
  if (!FForm.RUN_BUTTON->isVisible() || FForm.FRunFlags.Converting || !FForm.FPlayerState.VideoLoaded())
    return;
  if (FForm.FPlayerState.PlaybackIdle)
    PLAY_BUTTONClick();
  else
    PAUSE_BUTTONClick();
}

void TPreviewPlayer::Timer1Timer() {
  PlayerState& state = FForm.FPlayerState;
  int64_t position = FForm.FAVProbe.FrameInfo().PTS;
  if (position == 0) position = state.EstimatedPos;
  if (position <= 0) return;
  ShowProgress(position);
  state.TimelinePos = position;
}

void TPreviewPlayer::TimelineClick(int x) {
  if (!CommandsAllowed() || FSeeking) return;
  const auto target = TimelineClickTarget(FForm.FPlayerState, FForm.Image9->width(), x);
  if (!target) return;
  if (Seek(*target)) ShowProgress(*target);
}

bool TPreviewPlayer::eventFilter(QObject* watched, QEvent* event) {
  // Image_pro lies over the track and takes the presses left of the progress:
  // only the part to the right of it reaches here.
  if (watched == FForm.Image9 && event->type() == QEvent::MouseButtonPress)
    TimelineClick(qFloor(static_cast<QMouseEvent*>(event)->position().x()));
  return QObject::eventFilter(watched, event);
}

// --- The work range ---------------------------------------------------------------

void TPreviewPlayer::PREV_BUTTONClick() {
  if (!CommandsAllowed() || FSeeking) return;
  TSeekGuard seeking(*this);
  TForm1::TLoopScope loop(FForm);
  const auto start = StepStartBack(FForm.FAVProbe, FForm.FPlayerState, *FHost);
  if (!start) return;
  StoreRange();
  PlaceMarkers();
  ShowProgress(*start);
  ShowStartPoint();
}

void TPreviewPlayer::NEXT_BUTTONClick() {
  if (!CommandsAllowed() || FSeeking) return;
  const auto end = StepEndForward(FForm.FAVProbe, FForm.FPlayerState, *FHost);
  if (!end) return;
  StoreRange();
  PlaceMarkers();
  ShowProgress(*end);
  ShowEndPoint();
}

void TPreviewPlayer::StartMarkerDropped() {
  PlayerState& state = FForm.FPlayerState;
  const int64_t t = StartMarkerPoint(state, FForm.Image9->width(), FForm.Panel1->x());
  state.TimelinePos = t;
  state.StartTime = t;
  StoreRange();
  {
    TForm1::TLoopScope loop(FForm);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    // A drop while another seek runs takes the point without a second seek.
    if (!FSeeking) Seek(state.StartTime);
    state.EndStepping = false;
    QApplication::restoreOverrideCursor();
  }
  if (!state.PlaybackIdle) FForm.Timer1->start();
  ShowProgress(state.TimelinePos);
  ShowStartPoint();
  RecountOutputs();
}

void TPreviewPlayer::EndMarkerDropped() {
  PlayerState& state = FForm.FPlayerState;
  const int64_t t = EndMarkerPoint(state, FForm.Image9->width(), FForm.Panel2->x());
  state.EndTime = t;
  state.TimelinePos = t;
  StoreRange();
  {
    TForm1::TLoopScope loop(FForm);
    QApplication::setOverrideCursor(Qt::WaitCursor);
    if (!FSeeking) Seek(state.EndTime);
    state.EndStepping = true;
    QApplication::restoreOverrideCursor();
  }
  ShowProgress(state.TimelinePos);
  ShowEndPoint();
  RecountOutputs();
}

void TPreviewPlayer::KVTButton8Click() {
  if (!CommandsAllowed() || FSeeking || !FForm.Form_time) return;
  if (!FTimeFormConnected) {
    connect(FForm.Form_time, &TForm_time::rangeAccepted, this,
            [this](qint64 start, qint64 end) { TypedRangeAccepted(start, end); });
    FTimeFormConnected = true;
  }
  FForm.Form_time->OpenFor(FForm.FPlayerState, &FForm);
}

void TPreviewPlayer::TypedRangeAccepted(int64_t startTime, int64_t endTime) {
  PlayerState& state = FForm.FPlayerState;
  {
    TForm1::TLoopScope loop(FForm);
    Seek(startTime);  // an aborted seek still takes the typed points
  }
  state.TimelinePos = startTime;
  state.StartTime = startTime;
  state.EndTime = endTime;
  StoreRange();
  PlaceMarkers();
  ShowProgress(state.TimelinePos);
  RecountOutputs();
  ShowStartPoint();
  ShowEndPoint();
}

// --- Capture -----------------------------------------------------------------------

void TPreviewPlayer::CAP_BUTTONClick() {
  if (!CommandsAllowed() || FSeeking) return;
  TForm1::TLoopScope loop(FForm);
  CaptureInWindow(FForm, *FHost);
}

// --- Keeping the window in step ----------------------------------------------------

void TPreviewPlayer::ShowProgress(int64_t time) {
  const int width = ProgressBarWidth(FForm.FPlayerState, FForm.Image9->width(), time);
  FForm.Image_pro->resize(width, FForm.Image_pro->height());
}

void TPreviewPlayer::ShowPlayButton(bool play) {
  FForm.PLAY_BUTTON->setVisible(play);
  FForm.PAUSE_BUTTON->setVisible(!play);
}

void TPreviewPlayer::SetRangeButtonsEnabled(bool enabled) {
  for (QWidget* button : {static_cast<QWidget*>(FForm.PREV_BUTTON), static_cast<QWidget*>(FForm.NEXT_BUTTON),
                          static_cast<QWidget*>(FForm.RUN_BUTTON), static_cast<QWidget*>(FForm.CAP_BUTTON),
                          static_cast<QWidget*>(FForm.KVTButton8)})
    button->setEnabled(enabled);
}

void TPreviewPlayer::PlaceMarkers() {
  const PlayerState& state = FForm.FPlayerState;
  const int track = FForm.Image9->width();
  FForm.Panel1->move(StartMarkerLeft(state, track, state.StartTime), FForm.Panel1->y());
  FForm.Panel2->move(EndMarkerLeft(state, track, state.EndTime), FForm.Panel2->y());
  FMarkers->FollowMarkers();
}

void TPreviewPlayer::StoreRange() {
  // The run takes its work range from the window's settings.
  FForm.FSettings.StartTime = FForm.FPlayerState.StartTime;
  FForm.FSettings.EndTime = FForm.FPlayerState.EndTime;
}

void TPreviewPlayer::RecountOutputs() {
  ConversionSettings settings = FForm.FSettings;
  if (FForm.Form_frames) FForm.Form_frames->FillSettings(settings);
  const int32_t count = RecountOutputFrames(FForm.FPlayerState, settings);
  FForm.KVTButton7->SetMYText(QString::number(count));
  if (FForm.Form_frames) FForm.Form_frames->Label1->setText(QStringLiteral("Output Frames:") + QString::number(count));
}

void TPreviewPlayer::ShowStartPoint() {
  FForm.Label9->setText(Text(StartPointText(FForm.FPlayerState.StartTime)));
}

void TPreviewPlayer::ShowEndPoint() {
  FForm.Label12->setText(Text(EndPointText(FForm.FPlayerState.EndTime)));
}

}  // namespace cw
