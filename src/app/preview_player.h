// TPreviewPlayer: the main window's player commands. Play, Pause, Stop, a click
// on the preview, the play timer's progress bar, a press on the timeline, the
// Previous and Next buttons, the TimeSet dialog's range, the marker drops and
// capture. The loops themselves are in the core (player/preview_loop.h,
// player/my_seek.h); this class moves the window between its states around them
// and keeps the timeline in step.
//
// Commands are taken in the states that allow them (window_state.h): nothing
// starts a second decode from inside a seek, a run or a load.
#pragma once

#include <QObject>
#include <cstdint>
#include <optional>

#include "player/play_pacer.h"

class QTimer;

namespace cw {

class TFFDecoder;
class TPlayerHost;
struct PlayerState;
class TTimeline;
class TTimelineMarkers;
class TWindowView;

class TPreviewPlayer : public QObject {
  Q_OBJECT

 public:
  TPreviewPlayer(TWindowView& view, TPlayerHost& host, QObject* parent);
  ~TPreviewPlayer() override;

  void Play();
  void Pause();
  void Stop();
  // Play or pause, whichever the player's button would do now (a click on the
  // preview, Space).
  void Toggle();
  // Previous and Next: the start point a picture back, the end point a picture on.
  void StepStartBack();
  void StepEndForward();
  void Capture();
  // A press on the track `x` pixels from its left edge.
  void TimelineClick(int x);
  // A dropped marker: the point it stands for becomes the start or end point.
  void StartMarkerDropped();
  void EndMarkerDropped();
  // A checked range typed in the TimeSet dialog.
  void TypedRangeAccepted(int64_t startTime, int64_t endTime);

  // The keys' commands (preview_player_keys.cpp): the paused preview one picture
  // back or on; the preview to the start or end point; the start or end point
  // at the picture shown.
  void StepPicture(bool forward);
  void GoToPoint(bool start);
  void MarkPoint(bool start);

  // Positions the decoder on the first picture at or after `pts` (µs) and shows
  // it; false when Esc or a close aborted the seek.
  [[nodiscard]] bool Seek(int64_t pts);
  // True while the play timer runs.
  bool Advancing() const;
  void StopTimer();

 private:
  // A step of the start or end point by the core's stepping routine.
  using TStep = std::optional<int64_t> (*)(TFFDecoder&, PlayerState&, TPlayerHost&);
  void StepPoint(TStep step, bool start);
  void ShowTime(int64_t time);
  void Tick();
  void StoreRange();
  void RangeChanged();

  TWindowView& FView;
  TPlayerHost& FHost;
  TTimeline& FTimeline;
  QTimer* FTimer;  // the play timer: moves the progress bar while playing
  TTimelineMarkers* FMarkers = nullptr;
  TPlayPacer FPacer;
  // Where the last play ran out of pictures: Play there starts over from the
  // start point, as it does at the end point.
  std::optional<int64_t> FStreamEndPts;
};

}  // namespace cw
