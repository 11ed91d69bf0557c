// TTimelineMarkers: dragging the start and end markers. An application-wide
// event filter sees the mouse for the two marker widgets before they do, so a
// drag goes on while the pointer leaves the small marker (the pressed widget
// keeps the mouse until release). Moves are clamped as they happen; a release
// hands the marker to the player, which takes its point.
#pragma once

#include <QObject>

namespace cw {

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
  TWindowView& FView;
  TTimeline& FTimeline;
  TPreviewPlayer& FPlayer;
  bool FDragActive = false;
  int FDragLastX = 0;  // global x of the pointer at the last drag step
};

}  // namespace cw
