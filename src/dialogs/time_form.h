#pragma once

// TForm_time: the TimeSet dialog; its contents come with the work range.

#include <QDialog>

namespace cw {

class TForm_time : public QDialog {
  Q_OBJECT

public:
  explicit TForm_time(QWidget* parent = nullptr);
};

}  // namespace cw
