// TPreviewDisplay: the preview area. FitDraw composes a picture to the area's
// size (fitted, letterboxed, with the current effect) and shows it; painting
// only draws what was composed last, so nothing flickers and nothing decodes.
#pragma once

#include <QImage>
#include <QWidget>
#include <string>

#include "common/bitmap.h"

namespace cw {

class TPreviewDisplay : public QWidget {
  Q_OBJECT

 public:
  explicit TPreviewDisplay(QWidget* parent = nullptr);

  // Composes `bitmap` in place to the area's size in device pixels (sharp on
  // high-density screens), applies `effect` and repaints at once.
  void FitDraw(TBitmap& bitmap, const std::string& effect);

  // What is on screen now, in device pixels.
  const QImage& Composed() const { return FComposed; }

 signals:
  // The area changed size: its owner recomposes the picture it shows.
  void Resized();
  void Clicked();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QImage FComposed;
};

}  // namespace cw
