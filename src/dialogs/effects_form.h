#pragma once

// TForm_Effects: the Effects dialog. Minimal version; its twelve effect buttons
// come with the option dialogs. Choosing an effect emits effectChosen.

#include <QDialog>
#include <QString>

namespace cw {

class TForm_Effects : public QDialog {
  Q_OBJECT

public:
  explicit TForm_Effects(QWidget* parent = nullptr);

signals:
  void effectChosen(const QString& name);
};

}  // namespace cw
