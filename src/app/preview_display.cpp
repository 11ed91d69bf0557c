/*
 * Shows only the last picture FitDraw composed. FitDraw reshapes the caller's bitmap in place to
 * the widget's device pixels with the effect, keeps a QImage of it and repaints at once. Until
 * then, painting fills black. Resized and Clicked leave recomposing and click handling to the
 * owner.
 */
#include "app/preview_display.h"

#include <QMouseEvent>
#include <QPainter>

#include "app/bitmap_image.h"
#include "player/preview_compose.h"

namespace cw {

TPreviewDisplay::TPreviewDisplay(QWidget* parent) : QWidget(parent) {
  // Every pixel is drawn by paintEvent: no background erase, no flicker.
  setAttribute(Qt::WA_OpaquePaintEvent);
  setAttribute(Qt::WA_NoSystemBackground);
  setMinimumSize(1, 1);
}

void TPreviewDisplay::FitDraw(TBitmap& bitmap, const std::string& effect) {
  // An empty bitmap leaves the previous picture on show.
  if (bitmap.Empty()) return;
  const qreal ratio = devicePixelRatioF();
  // Example: a 400x300 area at ratio 1.5 is composed at 600x450.
  ComposeFitted(bitmap, qRound(width() * ratio), qRound(height() * ratio), effect);
  FComposed = ImageFromBitmap(bitmap);
  // With the ratio set, that 600x450 image draws onto the 400x300 logical area pixel for pixel.
  FComposed.setDevicePixelRatio(ratio);
  repaint();
}

void TPreviewDisplay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (FComposed.isNull()) {
    painter.fillRect(rect(), Qt::black);
    return;
  }
  painter.setRenderHint(QPainter::SmoothPixmapTransform);
  painter.drawImage(rect(), FComposed);
}

void TPreviewDisplay::resizeEvent(QResizeEvent* event) {
  QWidget::resizeEvent(event);
  emit Resized();
}

void TPreviewDisplay::mouseReleaseEvent(QMouseEvent* event) {
  // A press released outside the area is no click.
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) emit Clicked();
  QWidget::mouseReleaseEvent(event);
}

}  // namespace cw
