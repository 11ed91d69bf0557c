/*
 * Shared logic of the option dialogs. Edit and Open remember the settings record and call Load.
 * done is the single exit: there OK is checked with InputUsable, the controls are written back
 * with Store, and the record is forgotten.
 */
#include "dialogs/option_dialog.h"

#include <QEvent>
#include <QMessageBox>

namespace cw {

Qt::WindowFlags FixedDialogFlags() {
  return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint;
}

// Modal whether it is shown with exec or with Open's show.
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
  // Returning without calling QDialog::done keeps the dialog open; InputUsable has already told
  // the user what to change.
  if (result == QDialog::Accepted && !InputUsable()) return;
  if (result == QDialog::Accepted && FEditing) Store(*FEditing);
  // Cleared on every close, so a close without a new Edit or Open stores nothing.
  FEditing = nullptr;
  QDialog::done(result);
}

bool TOptionDialog::event(QEvent* event) {
  // Only shows started by the program recentre the dialog; shows sent by the window system leave
  // its position alone.
  if (event->type() == QEvent::Show && !event->spontaneous()) CentreOverOwner(*this);
  return QDialog::event(event);
}

void CentreOverOwner(QWidget& dialog, const QWidget* owner) {
  if (!owner && dialog.parentWidget()) owner = dialog.parentWidget()->window();
  if (!owner) return;
  const QRect main = owner->frameGeometry();
  const QSize own = dialog.frameGeometry().size();
  // Uses integer halves: an owner at left 100 and 800 wide with a dialog 300 wide gives x = 100 +
  // 400 - 150 = 350.
  dialog.move(main.left() + main.width() / 2 - own.width() / 2, main.top() + main.height() / 2 - own.height() / 2);
}

void ShowRefusal(QWidget& dialog, const QString& text) { QMessageBox::warning(&dialog, dialog.windowTitle(), text); }

}  // namespace cw
