// Pointer events delivered straight to a widget, as the window system would.
#pragma once

#include <QCoreApplication>
#include <QEnterEvent>
#include <QMouseEvent>
#include <QWidget>

namespace cw::test {

inline void Enter(QWidget& widget) {
  // The local and window positions are both (3, 3), and the global one is mapped from them, so the
  // widget sees the pointer just inside its top-left corner.
  QEnterEvent event(QPointF(3, 3), QPointF(3, 3), widget.mapToGlobal(QPointF(3, 3)));
  QCoreApplication::sendEvent(&widget, &event);
}

inline void Leave(QWidget& widget) {
  QEvent event(QEvent::Leave);
  QCoreApplication::sendEvent(&widget, &event);
}

inline void Mouse(QWidget& widget, QEvent::Type type, QPoint at = QPoint(3, 3),
                  Qt::MouseButton button = Qt::LeftButton) {
  // Only a press reports its button as held. A release names the button that changed but reports
  // no buttons held, as after letting go.
  const Qt::MouseButtons held =
      type == QEvent::MouseButtonPress ? Qt::MouseButtons(button) : Qt::MouseButtons(Qt::NoButton);
  QMouseEvent event(type, QPointF(at), widget.mapToGlobal(QPointF(at)), button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(&widget, &event);
}

inline void Click(QWidget& widget, QPoint at = QPoint(3, 3)) {
  // A click is a left press and release at the same point.
  Mouse(widget, QEvent::MouseButtonPress, at);
  Mouse(widget, QEvent::MouseButtonRelease, at);
}

}  // namespace cw::test
