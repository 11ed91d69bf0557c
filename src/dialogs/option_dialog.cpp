#include "dialogs/option_dialog.h"

#include <QApplication>
#include <QEvent>
#include <new>

namespace cw {

Qt::WindowFlags FixedDialogFlags() {
  return Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint |
         Qt::WindowCloseButtonHint;
}

TOptionDialog::TOptionDialog(QWidget* parent) : QDialog(parent, FixedDialogFlags()) {
  setModal(true);
}

void TOptionDialog::ConfirmAndClose() {
  DialogConfirmed = true;
  accept();
}

bool TOptionDialog::event(QEvent* event) {
  // Showing counts as becoming active too: not every window system activates
  // a new modal window, and the snapshot must be there before any change.
  if (event->type() == QEvent::Show && !event->spontaneous())
    CentreOverOwner(*this);
  if ((event->type() == QEvent::Show || event->type() == QEvent::WindowActivate) &&
      !DialogSnapshot.Held())
    StoreSnapshot();
  return QDialog::event(event);
}

void TOptionDialog::StoreSnapshot() {
  DialogConfirmed = false;
  try {
    DialogSnapshot.Store(*this);
    emit snapshotStored();
  } catch (const std::bad_alloc&) {
    // Usable without it; only the undo on Cancel is lost.
    QApplication::beep();
  }
}

void TOptionDialog::done(int result) {
  QDialog::done(result);
  if (DialogConfirmed || !DialogSnapshot.Held()) {
    DialogSnapshot.Clear();
    return;
  }
  DialogSnapshot.Restore();
  emit snapshotRestored();
}

void CentreOverOwner(QWidget& dialog) {
  const QWidget* owner = dialog.parentWidget() ? dialog.parentWidget()->window() : nullptr;
  if (!owner)
    return;
  const QRect main = owner->frameGeometry();
  const QSize own = dialog.frameGeometry().size();
  dialog.move(main.left() + main.width() / 2 - own.width() / 2,
              main.top() + main.height() / 2 - own.height() / 2);
}

}  // namespace cw
