/*
 * Builds two auto-repeating arrow buttons without keyboard focus, re-forwards their clicks as
 * clickedUp and clickedDown, and on each resize stacks them to fill the widget's width, split at
 * half its height.
 */
#include "controls/up_down.h"

#include <QToolButton>

namespace cw {
namespace {

QToolButton* MakeArrow(QWidget* parent, Qt::ArrowType arrow, const QString& name) {
  auto* button = new QToolButton(parent);
  button->setObjectName(name);
  button->setArrowType(arrow);
  button->setAutoRepeat(true);  // held down, it keeps stepping
  button->setFocusPolicy(Qt::NoFocus);
  return button;
}

}  // namespace

TUpDown::TUpDown(QWidget* parent) : QWidget(parent) {
  FUp = MakeArrow(this, Qt::UpArrow, QStringLiteral("up"));
  FDown = MakeArrow(this, Qt::DownArrow, QStringLiteral("down"));
  connect(FUp, &QToolButton::clicked, this, &TUpDown::clickedUp);
  connect(FDown, &QToolButton::clicked, this, &TUpDown::clickedDown);
  resize(16, 21);
}

void TUpDown::resizeEvent(QResizeEvent*) {
  // With an odd height the lower button takes the spare pixel: the default 21 gives 10 above and
  // 11 below.
  const int upper = height() / 2;
  FUp->setGeometry(0, 0, width(), upper);
  FDown->setGeometry(0, upper, width(), height() - upper);
}

}  // namespace cw
