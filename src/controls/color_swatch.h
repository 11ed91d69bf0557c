// TColorSwatch: a filled rectangle that shows one colour and reports a mouse
// press; what a press does is up to the dialog that holds it.
#pragma once

#include <QColor>
#include <QWidget>

namespace cw {

class TColorSwatch : public QWidget {
  Q_OBJECT

 public:
  explicit TColorSwatch(QWidget* parent = nullptr);

  QColor Color() const { return FColor; }
  void SetColor(const QColor& colour);

 signals:
  void pressed();

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;

 private:
  QColor FColor = Qt::white;
};

}  // namespace cw
