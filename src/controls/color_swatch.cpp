/*
 * Paints the widget in its colour with a one-pixel outline, dimmed when disabled, and emits
 * pressed on a left-button press; SetColor repaints.
 */
#include "controls/color_swatch.h"

#include <QMouseEvent>
#include <QPainter>

namespace cw {

TColorSwatch::TColorSwatch(QWidget* parent) : QWidget(parent) { setCursor(Qt::PointingHandCursor); }

void TColorSwatch::SetColor(const QColor& colour) {
  FColor = colour;
  update();
}

void TColorSwatch::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), FColor);
  painter.setPen(isEnabled() ? palette().color(QPalette::WindowText) : palette().color(QPalette::Mid));
  // Shrunk by one so the right and bottom edges stay inside the widget.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void TColorSwatch::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) emit pressed();
  QWidget::mousePressEvent(event);
}

}  // namespace cw
