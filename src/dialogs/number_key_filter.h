// The key filter of the dialogs' number edits: digits, "." and Backspace are
// typed; other characters are dropped. Keys that type nothing (the arrows), a
// control character (Delete, Enter) and the editing shortcuts pass. Under a
// locale whose decimal separator is not ".", a typed "." or the separator itself
// goes in as the separator, so the text stays in the form the dialogs write and
// parse.
#pragma once

#include <QObject>

class QKeyEvent;
class QLineEdit;

namespace cw {

// Select all, copy, cut, paste, undo and redo: what every edit's filter lets
// through, whatever characters it keeps out.
bool IsEditingShortcut(const QKeyEvent& key);

class TNumberKeyFilter : public QObject {
  Q_OBJECT

 public:
  // Filters the keys of `edit`; the filter belongs to the edit.
  static void Install(QLineEdit* edit);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  using QObject::QObject;
};

}  // namespace cw
