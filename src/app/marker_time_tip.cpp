/*
 * Shows a dragged marker's time in a small label on the bottom panel, placed beside the marker and
 * kept within the panel's width. The label is a Qt child of the panel, which deletes it, and it
 * stays hidden until ShowBeside.
 */
#include "app/marker_time_tip.h"

#include <QLabel>
#include <algorithm>

#include "common/time_text.h"

namespace cw {

namespace {
constexpr int kGap = 4;  // pixels between the marker and the tip
}  // namespace

TMarkerTimeTip::TMarkerTimeTip(QWidget& panel) : FLabel(new QLabel(&panel)) {
  FLabel->setObjectName(QStringLiteral("MarkerTime"));
  // Mouse events pass through the label, so it never takes a drag from the marker it covers.
  FLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
  FLabel->setStyleSheet(
      QStringLiteral("QLabel { background: #2b2f38; color: #5cdbce; border: 1px solid #454b58; border-radius: 3px;"
                     " padding: 0 3px; font: bold 11px; }"));
  FLabel->hide();
}

void TMarkerTimeTip::ShowBeside(const QWidget& marker, bool start, int64_t time) {
  FLabel->setText(QString::fromStdString(FormatTimeHMSZ(time)));
  FLabel->adjustSize();
  // Example: a start marker at x=100, 10 wide, puts the tip at 114; an end marker at x=100 with a
  // 60-wide tip puts it at 36.
  const int left = start ? marker.x() + marker.width() + kGap : marker.x() - kGap - FLabel->width();
  const int room = FLabel->parentWidget()->width() - FLabel->width();
  const int top = marker.y() + (marker.height() - FLabel->height()) / 2;
  // When the label is wider than the panel, room is negative and max(0, room) keeps clamp's bounds
  // in order, pinning the label at 0.
  FLabel->move(std::clamp(left, 0, std::max(0, room)), top);
  FLabel->show();
  FLabel->raise();
}

void TMarkerTimeTip::Hide() { FLabel->hide(); }

}  // namespace cw
