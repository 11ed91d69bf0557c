#pragma once

// TPreviewPlayer: the main window's player commands. Play, Pause, Stop, a click
// on the preview, the play timer's progress bar, a press on the timeline, the
// Previous and Next buttons, the TimeSet dialog, the marker drops and capture.
// The loops themselves are in the core (player/preview_loop.h, player/my_seek.h);
// this class keeps the window's buttons, labels and timeline in step with them.
//
// Everything that delivers events holds the window's loop scope, so a close
// request waits for it. While a seek of the player runs, further seeking
// commands are ignored: each would start a second decode from inside the first.

#include <QObject>
#include <cstdint>
#include <memory>
#include <optional>

#include "player/play_pacer.h"
#include "player/player_host.h"

namespace cw {

class TForm1;
class TTimelineMarkers;

class TPreviewPlayer : public QObject {
  Q_OBJECT

public:
  explicit TPreviewPlayer(TForm1& form);
  ~TPreviewPlayer() override;

  void PLAY_BUTTONClick();
  void PAUSE_BUTTONClick();
  void STOP_BUTTONClick();
  void PREV_BUTTONClick();
  void NEXT_BUTTONClick();
  void CAP_BUTTONClick();
  void KVTButton8Click();
  void DisplayClick();
  void Timer1Timer();
  // A press on the track `x` pixels from its left edge.
  void TimelineClick(int x);

  // A dropped marker: the point it stands for becomes the start or end point.
  void StartMarkerDropped();
  void EndMarkerDropped();
  // The TimeSet dialog's checked range.
  void TypedRangeAccepted(int64_t startTime, int64_t endTime);

  bool Playing() const { return FPlaying; }
  bool Seeking() const { return FSeeking; }
  TPlayerHost& Host() { return *FHost; }

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  class TSeekGuard;
  bool Seek(int64_t pts);
  void ShowProgress(int64_t time);
  void ShowPlayButton(bool play);
  void SetRangeButtonsEnabled(bool enabled);
  void PlaceMarkers();
  void StoreRange();
  void RecountOutputs();
  void ShowStartPoint();
  void ShowEndPoint();
  bool CommandsAllowed() const;

  TForm1& FForm;
  std::unique_ptr<TPlayerHost> FHost;
  TTimelineMarkers* FMarkers = nullptr;
  TPlayPacer FPacer;
  bool FPlaying = false;
  bool FSeeking = false;
  bool FTimeFormConnected = false;
  // Where the last play ran out of pictures: Play there starts over from the
  // start point, as it does at the end point.
  std::optional<int64_t> FStreamEndPts;
};

}  // namespace cw
