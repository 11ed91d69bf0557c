// TOptionDialog: what the Format, Size and Frames dialogs share. Each is a view
// over the conversion settings: Edit loads them into the controls, shows the
// dialog modally, and stores the controls back only on OK, once the dialog finds
// them usable. Cancel, Esc and the close box store nothing; the next opening
// loads the settings afresh.
#pragma once

#include <QDialog>
#include <QString>

#include "settings/conversion_settings.h"

namespace cw {

class TOptionDialog : public QDialog {
  Q_OBJECT

 public:
  // Modal: true when OK stored the dialog's choices into `settings`.
  bool Edit(ConversionSettings& settings);
  // The same without waiting: shows the dialog over `settings`, which OK stores
  // into when it comes; `settings` must outlive the opening.
  void Open(ConversionSettings& settings);

  // The controls from `settings`, and back.
  virtual void Load(const ConversionSettings& settings) = 0;
  virtual void Store(ConversionSettings& settings) = 0;

 protected:
  // Asked on OK before Store: false keeps the dialog open, after the dialog has
  // told the user what to change.
  virtual bool InputUsable() { return true; }

  explicit TOptionDialog(QWidget* parent);
  bool event(QEvent* event) override;
  void done(int result) override;

 private:
  ConversionSettings* FEditing = nullptr;  // the record this opening stores into on OK
};

// The window flags of a fixed-size option dialog: a title with a close box.
Qt::WindowFlags FixedDialogFlags();
// Centres a dialog over `owner`, or over the window of its parent (the main
// window) when no owner is given.
void CentreOverOwner(QWidget& dialog, const QWidget* owner = nullptr);
// Tells the user why a dialog's OK was refused, in a box over the dialog.
void ShowRefusal(QWidget& dialog, const QString& text);

}  // namespace cw
