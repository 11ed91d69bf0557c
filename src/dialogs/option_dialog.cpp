#include "dialogs/option_dialog.h"

#include <QEvent>

namespace cw {

Qt::WindowFlags FixedDialogFlags() {
  return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

TOptionDialog::TOptionDialog(QWidget* parent) : QDialog(parent, FixedDialogFlags()) { setModal(true); }

bool TOptionDialog::Edit(ConversionSettings& settings) {
  FEditing = &settings;
  Load(settings);
  return exec() == QDialog::Accepted;
}

void TOptionDialog::Open(ConversionSettings& settings) {
  FEditing = &settings;
  Load(settings);
  show();
}

void TOptionDialog::done(int result) {
  if (result == QDialog::Accepted && FEditing) Store(*FEditing);
  FEditing = nullptr;
  QDialog::done(result);
}

bool TOptionDialog::event(QEvent* event) {
  if (event->type() == QEvent::Show && !event->spontaneous()) CentreOverOwner(*this);
  return QDialog::event(event);
}

void CentreOverOwner(QWidget& dialog) {
  const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  if (!owner) return;
  const QRect main = owner->frameGeometry();
  const QSize own = dialog.frameGeometry().size();
  dialog.move(main.left() + main.width() / 2 - own.width() / 2, main.top() + main.height() / 2 - own.height() / 2);
}

}  // namespace cw
