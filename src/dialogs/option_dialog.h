#pragma once

// TOptionDialog: what the Format, Size and Frames dialogs share. Each opening
// stores a snapshot of every control when the dialog first becomes active; OK
// confirms the opening, and closing it any other way (Cancel, the close box,
// Esc) puts every control back as it was. A dialog opened from it (the colour
// dialog) leaves the snapshot in place.

#include <QDialog>

#include "dialogs/dialog_snapshot.h"

namespace cw {

class TOptionDialog : public QDialog {
  Q_OBJECT

public:
  bool DialogConfirmed = false;  // OK was pressed during this opening
  bool HoldsSnapshot() const { return DialogSnapshot.Held(); }

signals:
  // The snapshot was just stored / put back: a dialog keeps state outside its
  // controls in step here.
  void snapshotStored();
  void snapshotRestored();

protected:
  explicit TOptionDialog(QWidget* parent);

  // OK: confirms this opening and closes.
  void ConfirmAndClose();
  bool event(QEvent* event) override;
  void done(int result) override;

private:
  void StoreSnapshot();

  TDialogSnapshot DialogSnapshot;
};

// The window flags of a fixed-size option dialog: a title with a close box.
Qt::WindowFlags FixedDialogFlags();
// Centres a dialog over the window of its parent (the main window).
void CentreOverOwner(QWidget& dialog);

}  // namespace cw
