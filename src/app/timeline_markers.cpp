#include "app/timeline_markers.h"

#include <QApplication>
#include <QMouseEvent>
#include <algorithm>

#include "app/main_window.h"
#include "app/preview_player.h"
#include "player/timeline_geometry.h"

namespace cw {

TTimelineMarkers::TTimelineMarkers(TForm1& form, TPreviewPlayer& player)
    : QObject(&player), FForm(form), FPlayer(player) {
  qApp->installEventFilter(this);
}

TTimelineMarkers::~TTimelineMarkers() { qApp->removeEventFilter(this); }

void TTimelineMarkers::FollowMarkers() {
  const TWorkBar bar = WorkBarBetween(FForm.Panel1->x(), FForm.Panel2->x());
  FForm.work_image->setGeometry(bar.Left, FForm.work_image->y(), std::max(0, bar.Width),
                                FForm.work_image->height());
}

bool TTimelineMarkers::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
    return false;
  QWidget* startMarker = FForm.Panel1;
  QWidget* endMarker = FForm.Panel2;
  if (watched != startMarker && watched != endMarker) return false;

  const auto* mouse = static_cast<QMouseEvent*>(event);
  const int x = qRound(mouse->globalPosition().x());
  if (type == QEvent::MouseButtonPress && mouse->button() == Qt::LeftButton) {
    DragLastX = x;
    DragActive = true;
  }
  if (!FForm.FPlayerState.VideoLoaded()) return false;
  // A loaded video and no conversion: the play button is enabled then.
  const bool takesMarkers = FForm.PLAY_BUTTON->isEnabled();

  if (type == QEvent::MouseMove && DragActive && takesMarkers) {
    if (watched == startMarker)
      startMarker->move(ClampStartMarker(startMarker->x() + x - DragLastX, endMarker->x()), startMarker->y());
    else
      endMarker->move(ClampEndMarker(endMarker->x() + x - DragLastX, startMarker->x(), FForm.Image8->width()),
                      endMarker->y());
    DragLastX = x;
    FollowMarkers();
  } else if (type == QEvent::MouseButtonRelease && mouse->button() == Qt::LeftButton && DragActive) {
    DragActive = false;
    if (takesMarkers) {
      if (watched == startMarker)
        FPlayer.StartMarkerDropped();
      else
        FPlayer.EndMarkerDropped();
    }
  }
  return false;
}

}  // namespace cw
