/*
 * Carries out the main window's player commands around the core's play and seek loops. Each seek
 * or play runs inside a TStateScope that puts the window in Seeking or Playing for as long as the
 * call runs, so PlayerCommandsTaken refuses a second decode started from within it. Play returns
 * only when RunPlayLoop does. Meanwhile the play timer's Tick moves the progress bar from the
 * decoder's position, and Pause only sets PlaybackIdle for the loop to see. Range changes update
 * PlayerState first, then the markers and labels, then report the output count.
 */
#include "app/preview_player.h"

#include <QApplication>
#include <QTimer>

#include "app/frame_capture_command.h"
#include "app/timeline.h"
#include "app/timeline_markers.h"
#include "app/window_view.h"
#include "player/my_seek.h"
#include "player/preview_loop.h"
#include "player/timeline_geometry.h"
#include "player/video_loader.h"

namespace cw {

namespace {
// Milliseconds between Ticks, so the progress bar moves five times a second while playing.
constexpr int kPlayTimerInterval = 200;
}  // namespace

// FTimeline is the view's timeline as it stands at construction; the player keeps that one
// reference.
TPreviewPlayer::TPreviewPlayer(TWindowView& view, TPlayerHost& host, QObject* parent)
    : QObject(parent), FView(view), FHost(host), FTimeline(view.Timeline()), FTimer(new QTimer(this)) {
  FTimer->setInterval(kPlayTimerInterval);
  connect(FTimer, &QTimer::timeout, this, &TPreviewPlayer::Tick);
  FMarkers = new TTimelineMarkers(view, FTimeline, *this);
}

TPreviewPlayer::~TPreviewPlayer() = default;

bool TPreviewPlayer::Advancing() const { return FTimer->isActive(); }

void TPreviewPlayer::StopTimer() { FTimer->stop(); }

bool TPreviewPlayer::Seek(int64_t pts) {
  // The window reads Seeking only while MYSeek runs.
  TStateScope seeking(FView, TWindowState::Seeking);
  return MYSeek(FView.Decoder(), FView.Player(), FHost, pts);
}

// --- Play, pause, stop -----------------------------------------------------------

void TPreviewPlayer::Play() {
  PlayerState& state = FView.Player();
  // Returns without effect in any window state that takes no player commands.
  if (!PlayerCommandsTaken(FView.State())) return;
  if (FView.State() == TWindowState::Playing) {
    // Pause and play again while the loop delivered events: it simply goes on.
    state.PlaybackIdle = false;
    FTimer->start();
    FView.ShowControls();
    return;
  }
  // A remembered stream end counts only while the decoder still shows that same picture. Example:
  // the last play ended at 9 000 000 µs and FrameInfo().PTS still reads 9 000 000, so Play rewinds
  // first; after a seek elsewhere it goes on from there.
  const bool atStreamEnd = FStreamEndPts && *FStreamEndPts == FView.Decoder().FrameInfo().PTS;
  if (PlayNeedsRewind(FView.Decoder(), state) || atStreamEnd) {
    Stop();
    // Stop's seek can be aborted by Esc or a close, so the state is asked again before a play loop
    // starts.
    if (!PlayerCommandsTaken(FView.State())) return;
  }
  // Playing takes the decoder off the end point, so a later Next seeks there again instead of
  // stepping on.
  state.EndStepping = false;
  FTimer->start();
  state.PlaybackIdle = false;
  TPlayEnd end;
  {
    TStateScope playing(FView, TWindowState::Playing);
    end = RunPlayLoop(FView.Decoder(), state, FHost, FPacer);
    // The timer stops and PlaybackIdle is set before the scope ends, so the window leaves Playing
    // with both already done.
    FTimer->stop();
    state.PlaybackIdle = true;
  }
  // Any end other than running out of pictures clears the remembered point, so only a play that
  // reached the stream's end makes the next Play start over.
  FStreamEndPts.reset();
  if (end == peStreamEnd) FStreamEndPts = FView.Decoder().FrameInfo().PTS;
}

void TPreviewPlayer::Pause() {
  // No state check here: Pause must take effect from inside the running play loop.
  FView.Player().PlaybackIdle = true;
  FTimer->stop();
  // Play shows again at once; the loop ends at its next look at the state.
  FView.ShowControls();
}

void TPreviewPlayer::Stop() {
  PlayerState& state = FView.Player();
  if (!PlayerCommandsTaken(FView.State())) return;
  state.PlaybackIdle = true;
  FTimer->stop();
  // TimelinePos takes the start point even when the seek is aborted; the bar moves only when the
  // seek succeeds.
  state.TimelinePos = state.StartTime;
  if (Seek(state.StartTime)) ShowTime(state.StartTime);
}

void TPreviewPlayer::Toggle() {
  const TWindowState now = FView.State();
  // Unlike the other commands, Toggle is taken during a seek as well; there Play still refuses by
  // its own check, while Pause goes through.
  if (!PlayerCommandsTaken(now) && now != TWindowState::Seeking) return;
  if (FView.Player().PlaybackIdle) Play();
  else Pause();
}

void TPreviewPlayer::Tick() {
  PlayerState& state = FView.Player();
  int64_t position = FView.Decoder().FrameInfo().PTS;
  // Before the decoder reports a picture its PTS reads 0 and the estimated position stands in; a
  // result of 0 or less leaves the bar where it is.
  if (position == 0) position = state.EstimatedPos;
  if (position <= 0) return;
  ShowTime(position);
  state.TimelinePos = position;
}

void TPreviewPlayer::TimelineClick(int x) {
  if (!PlayerCommandsTaken(FView.State())) return;
  // TimelineClickTarget turns the pixel offset into a time over the track's width; an empty result
  // leaves the player as it is.
  const auto target = TimelineClickTarget(FView.Player(), FTimeline.TrackWidth(), x);
  if (!target) return;
  if (Seek(*target)) ShowTime(*target);
}

// --- The work range ---------------------------------------------------------------

void TPreviewPlayer::StepStartBack() { StepPoint(cw::StepStartBack, true); }

void TPreviewPlayer::StepEndForward() { StepPoint(cw::StepEndForward, false); }

void TPreviewPlayer::StepPoint(TStep step, bool start) {
  if (!PlayerCommandsTaken(FView.State())) return;
  std::optional<int64_t> point;
  {
    TStateScope seeking(FView, TWindowState::Seeking);
    // The step runs in the Seeking state and returns the new point, or nothing when it did not
    // move.
    point = step(FView.Decoder(), FView.Player(), FHost);
  }
  if (!point) return;
  StoreRange();
  FTimeline.PlaceMarkers();
  ShowTime(*point);
  if (start) FTimeline.ShowStartPoint();
  else FTimeline.ShowEndPoint();
}

void TPreviewPlayer::StartMarkerDropped() {
  PlayerState& state = FView.Player();
  // The point is worked out from where the marker was dropped, in pixels, over the track's width.
  const int64_t t = StartMarkerPoint(state, FTimeline.TrackWidth(), FTimeline.StartMarkerLeft());
  state.TimelinePos = t;
  SetWorkRange(state, FView.Settings(), t, state.EndTime);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  // A drop while another seek runs takes the point without a second seek.
  if (FView.State() != TWindowState::Seeking) (void)Seek(state.StartTime);
  state.EndStepping = false;
  QApplication::restoreOverrideCursor();
  // A play under way gets its timer back so the bar keeps moving after the drop.
  if (!state.PlaybackIdle) FTimer->start();
  ShowTime(state.TimelinePos);
  FTimeline.ShowStartPoint();
  RangeChanged();
}

void TPreviewPlayer::EndMarkerDropped() {
  PlayerState& state = FView.Player();
  const int64_t t = EndMarkerPoint(state, FTimeline.TrackWidth(), FTimeline.EndMarkerLeft());
  state.TimelinePos = t;
  SetWorkRange(state, FView.Settings(), state.StartTime, t);
  QApplication::setOverrideCursor(Qt::WaitCursor);
  if (FView.State() != TWindowState::Seeking) (void)Seek(state.EndTime);
  // As after GoToPoint to the end, Next then goes on from the end point.
  state.EndStepping = true;
  QApplication::restoreOverrideCursor();
  ShowTime(state.TimelinePos);
  FTimeline.ShowEndPoint();
  RangeChanged();
}

void TPreviewPlayer::TypedRangeAccepted(int64_t startTime, int64_t endTime) {
  PlayerState& state = FView.Player();
  (void)Seek(startTime);  // an aborted seek still takes the typed points
  // TimelinePos takes the typed start whether or not the seek above went through.
  state.TimelinePos = startTime;
  SetWorkRange(state, FView.Settings(), startTime, endTime);
  FTimeline.PlaceMarkers();
  ShowTime(state.TimelinePos);
  RangeChanged();
  // Both labels, since the dialog can change both points at once.
  FTimeline.ShowStartPoint();
  FTimeline.ShowEndPoint();
}

// --- Capture -----------------------------------------------------------------------

void TPreviewPlayer::Capture() {
  if (!PlayerCommandsTaken(FView.State())) return;
  // The window stays as it is behind the save dialog, busy until the capture ends.
  TStateScope busy(FView, FView.State());
  CaptureInWindow(FView, FHost);
}

// --- Keeping the window in step ----------------------------------------------------

void TPreviewPlayer::ShowTime(int64_t time) { FTimeline.ShowTime(time); }

void TPreviewPlayer::StoreRange() {
  // A step moves a point without recounting the output, as the frames card shows it.
  FView.Settings().StartTime = FView.Player().StartTime;
  FView.Settings().EndTime = FView.Player().EndTime;
}

// Hands the view the player state's output frame count, so what shows it follows the new range.
void TPreviewPlayer::RangeChanged() { FView.OutputCountChanged(FView.Player().OutputFrameCount); }

}  // namespace cw
