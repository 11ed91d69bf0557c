// TMarkerTimeTip: while a marker is dragged, the time it stands for, to the
// millisecond, in a small label beside it on the bottom panel.
#pragma once

#include <cstdint>

class QLabel;
class QWidget;

namespace cw {

class TMarkerTimeTip {
 public:
  explicit TMarkerTimeTip(QWidget& panel);

  // Shows `time` beside `marker`: right of a start marker, left of an end
  // marker, always inside the panel.
  void ShowBeside(const QWidget& marker, bool start, int64_t time);
  void Hide();
  const QLabel& Label() const { return *FLabel; }

 private:
  QLabel* FLabel;
};

}  // namespace cw
