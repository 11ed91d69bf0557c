#pragma once

// TForm1: the main window. For now it has the designed size, caption and
// regions; the controls arrive with the player and conversion commands.

#include <QMainWindow>

namespace cw {

class TForm1 : public QMainWindow {
  Q_OBJECT

public:
  static constexpr int kClientWidth = 903;
  static constexpr int kClientHeight = 669;
  static constexpr int kMinimumWidth = 880;
  static constexpr int kMinimumHeight = 500;

  explicit TForm1(QWidget* parent = nullptr);

protected:
  void showEvent(QShowEvent* event) override;
};

}  // namespace cw
