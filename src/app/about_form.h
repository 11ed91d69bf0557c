// TAboutForm: the "About" window: the product picture and the version.
#pragma once

#include <QDialog>

namespace cw {

inline constexpr const char* kProductVersion = "4.3";

class TAboutForm : public QDialog {
  Q_OBJECT

 public:
  explicit TAboutForm(QWidget* parent = nullptr);
};

}  // namespace cw
