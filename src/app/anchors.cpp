/*
 * Keeps a panel's anchored children placed as the panel is resized. The constructor records each
 * marked child's designed geometry and installs itself as the panel's event filter. Each resize
 * then calls Apply, which recomputes every recorded child through Place from the panel's size
 * against the design size.
 */
#include "app/anchors.h"

#include <QEvent>
#include <QVariant>
#include <QWidget>

namespace cw {

TAnchors::TAnchors(QWidget* panel, QSize designSize) : QObject(panel), FPanel(panel), FDesignSize(designSize) {
  // Only direct children that already carry an "anchors" property at construction are recorded;
  // children added later, or without the property, are never moved.
  for (QWidget* child : panel->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (child->property("anchors").isValid()) FDesigned.insert(child, child->geometry());
  panel->installEventFilter(this);
}

QRect TAnchors::Place(const QRect& designed, const QString& anchors, QSize designSize, QSize size) {
  const QStringList sides = anchors.split(QLatin1Char(','), Qt::SkipEmptyParts);
  const auto has = [&](const char* side) { return sides.contains(QLatin1String(side)); };
  // Example: a panel designed 400 wide and grown to 500 gives dx 100. A child at left 300 anchored
  // right only moves to 400, while one anchored left and right widens by 100.
  const int dx = size.width() - designSize.width();
  const int dy = size.height() - designSize.height();
  QRect placed = designed;
  if (has("right")) {
    // When shrinking, the width is clamped at zero so a stretched child never gets a negative
    // size.
    if (has("left")) placed.setWidth(std::max(0, designed.width() + dx));
    else placed.moveLeft(designed.left() + dx);
  }
  if (has("bottom")) {
    if (has("top")) placed.setHeight(std::max(0, designed.height() + dy));
    else placed.moveTop(designed.top() + dy);
  }
  return placed;
}

void TAnchors::Apply() {
  for (auto it = FDesigned.cbegin(); it != FDesigned.cend(); ++it)
    it.key()->setGeometry(Place(it.value(), it.key()->property("anchors").toString(), FDesignSize, FPanel->size()));
}

bool TAnchors::eventFilter(QObject* watched, QEvent* event) {
  if (watched == FPanel && event->type() == QEvent::Resize) Apply();
  return QObject::eventFilter(watched, event);
}

}  // namespace cw
