/*
 * Turns left-button presses, moves and releases on the two marker widgets into marker drags,
 * through an application-wide event filter that the constructor installs and the destructor
 * removes. A press records the pointer's global x and starts the drag. Each move shifts the marker
 * by the distance from the last x and then keeps the new x. A release ends the drag, hides the
 * time tip and tells the player which marker was dropped. The window state's Player control
 * decides whether presses and moves act and whether the drop reaches the player.
 */
#include "app/timeline_markers.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "app/marker_time_tip.h"
#include "app/preview_player.h"
#include "app/timeline.h"
#include "app/window_view.h"
#include "player/timeline_geometry.h"

namespace cw {

TTimelineMarkers::TTimelineMarkers(TWindowView& view, TTimeline& timeline, TPreviewPlayer& player)
    : QObject(&player),
      FView(view),
      FTimeline(timeline),
      FPlayer(player),
      FTip(std::make_unique<TMarkerTimeTip>(*timeline.StartMarker()->parentWidget())) {
  qApp->installEventFilter(this);
}

TTimelineMarkers::~TTimelineMarkers() { qApp->removeEventFilter(this); }

bool TTimelineMarkers::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  // Only these three mouse events matter. Returning false here and at the end lets every event,
  // marker or not, still reach its widget.
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease) return false;
  const bool start = watched == FTimeline.StartMarker();
  if (!start && watched != FTimeline.EndMarker()) return false;

  const auto* mouse = static_cast<QMouseEvent*>(event);
  const int x = qRound(mouse->globalPosition().x());
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    FDragLastX = x;
    FDragActive = true;
  }
  const bool takesMarkers = ControlsFor(FView.State()).Player;
  if (type == QEvent::MouseButtonPress && FDragActive && takesMarkers) {
    ShowTime(start);
  } else if (type == QEvent::MouseMove && FDragActive && takesMarkers) {
    // The step uses global pixels, so it stays right while the pointer is outside the marker: a
    // last x of 300 and a new x of 310 ask the timeline to move the marker by 10.
    if (start) FTimeline.DragStartMarker(x - FDragLastX);
    else FTimeline.DragEndMarker(x - FDragLastX);
    FDragLastX = x;
    ShowTime(start);
  } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && FDragActive) {
    FDragActive = false;
    FTip->Hide();
    // The drag ends even when the state no longer takes markers, so a later move without a press
    // does nothing; only the drop itself is withheld.
    if (takesMarkers) {
      if (start) FPlayer.StartMarkerDropped();
      else FPlayer.EndMarkerDropped();
    }
  }
  return false;
}

void TTimelineMarkers::ShowTime(bool start) {
  const PlayerState& state = FView.Player();
  // Without a video there is no point to show, so no tip appears.
  if (!state.VideoLoaded()) return;
  // The point the marker stands for where it is now: the one a drop takes.
  const int track = FTimeline.TrackWidth();
  const int64_t time = start ? StartMarkerPoint(state, track, FTimeline.StartMarkerLeft())
                             : EndMarkerPoint(state, track, FTimeline.EndMarkerLeft());
  FTip->ShowBeside(start ? *FTimeline.StartMarker() : *FTimeline.EndMarker(), start, time);
}

}  // namespace cw
