#pragma once

// TTimelineMarkers: dragging the start and end markers. An application-wide
// event filter sees the mouse for the two marker widgets before they do, so a
// drag goes on while the pointer leaves the small marker (the pressed widget
// keeps the mouse until release). Moves are clamped as they happen; a release
// hands the marker to the player, which takes its point.

#include <QObject>

class QWidget;

namespace cw {

class TForm1;
class TPreviewPlayer;

class TTimelineMarkers : public QObject {
  Q_OBJECT

public:
  TTimelineMarkers(TForm1& form, TPreviewPlayer& player);
  ~TTimelineMarkers() override;

  bool DragActive = false;
  int DragLastX = 0;  // global x of the pointer at the last drag step

  // The work bar between the markers where they stand now.
  void FollowMarkers();

protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

private:
  TForm1& FForm;
  TPreviewPlayer& FPlayer;
};

}  // namespace cw
