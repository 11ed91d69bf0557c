// The player's keys: a picture back or on, to the start or end point, and a
// point set at the picture shown.

#include <QApplication>

#include "app/preview_player.h"
#include "app/timeline.h"
#include "app/window_shortcuts.h"
#include "app/window_view.h"
#include "player/picture_step.h"
#include "player/video_loader.h"

namespace cw {

void TPreviewPlayer::StepPicture(bool forward) {
  const TKeyCommand command = forward ? TKeyCommand::PictureForward : TKeyCommand::PictureBack;
  if (!KeyCommandTaken(command, FView.State())) return;
  PlayerState& state = FView.Player();
  std::optional<int64_t> shown;
  {
    TStateScope seeking(FView, TWindowState::Seeking);
    shown =
        forward ? StepPictureForward(FView.Decoder(), state, FHost) : StepPictureBack(FView.Decoder(), state, FHost);
  }
  if (!shown) return;
  // The decoder has left the end point: Next seeks there again first.
  state.EndStepping = false;
  state.TimelinePos = *shown;
  ShowTime(*shown);
}

void TPreviewPlayer::GoToPoint(bool start) {
  const TKeyCommand command = start ? TKeyCommand::GoToStart : TKeyCommand::GoToEnd;
  if (!KeyCommandTaken(command, FView.State())) return;
  PlayerState& state = FView.Player();
  const int64_t point = start ? state.StartTime : state.EndTime;
  if (!Seek(point)) return;
  // As a dropped marker leaves it: Next goes on from the end point.
  state.EndStepping = !start;
  state.TimelinePos = point;
  ShowTime(point);
}

void TPreviewPlayer::MarkPoint(bool start) {
  const TKeyCommand command = start ? TKeyCommand::MarkStart : TKeyCommand::MarkEnd;
  if (!KeyCommandTaken(command, FView.State())) return;
  PlayerState& state = FView.Player();
  const int64_t shown = ShownPictureTime(FView.Decoder(), state);
  // The start stays before the end, as the markers keep it.
  const bool kept = start ? shown < state.EndTime : shown > state.StartTime;
  if (!kept) {
    QApplication::beep();
    return;
  }
  if (start) SetWorkRange(state, FView.Settings(), shown, state.EndTime);
  else SetWorkRange(state, FView.Settings(), state.StartTime, shown);
  state.EndStepping = false;
  FTimeline.PlaceMarkers();
  if (start) FTimeline.ShowStartPoint();
  else FTimeline.ShowEndPoint();
  RangeChanged();
}

}  // namespace cw
