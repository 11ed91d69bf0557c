// TTimelineMarkers: dragging the start and end markers. An application-wide
// event filter sees the mouse for the two marker widgets before they do, so a
// drag goes on while the pointer leaves the small marker (the pressed widget
// keeps the mouse until release). Moves are clamped as they happen; a release
// hands the marker to the player, which takes its point. While the button is
// held, the time the marker stands for shows beside it.
#pragma once

#include <QObject>
#include <memory>

namespace cw {

class TMarkerTimeTip;
class TPreviewPlayer;
class TTimeline;
class TWindowView;

class TTimelineMarkers : public QObject {
  Q_OBJECT

 public:
  TTimelineMarkers(TWindowView& view, TTimeline& timeline, TPreviewPlayer& player);
  ~TTimelineMarkers() override;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void ShowTime(bool start);

  TWindowView& FView;
  TTimeline& FTimeline;
  TPreviewPlayer& FPlayer;
  bool FDragActive = false;
  int FDragLastX = 0;  // global x of the pointer at the last drag step
  std::unique_ptr<TMarkerTimeTip> FTip;
};

}  // namespace cw
