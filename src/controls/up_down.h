// TUpDown: the pair of small arrow buttons beside an edit that steps its value.
// It knows nothing of the edit: the dialog reads and writes the text on each step.
#pragma once

#include <QWidget>

class QToolButton;

namespace cw {

class TUpDown : public QWidget {
  Q_OBJECT

 public:
  explicit TUpDown(QWidget* parent = nullptr);

  QToolButton* UpButton() const { return FUp; }
  QToolButton* DownButton() const { return FDown; }

 signals:
  void clickedUp();
  void clickedDown();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  QToolButton* FUp = nullptr;
  QToolButton* FDown = nullptr;
};

}  // namespace cw
