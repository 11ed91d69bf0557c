/*
 * Event filter for number edits. On each key press it decides whether the edit sees the key, and
 * it returns true to swallow the key. It inspects only single-character presses: ASCII digits and
 * control characters go through, a "." or the locale separator is rewritten as the separator, and
 * every other character is dropped.
 */
#include "dialogs/number_key_filter.h"

#include "common/number_text.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QLineEdit>

namespace cw {

bool IsEditingShortcut(const QKeyEvent& key) {
  for (const QKeySequence::StandardKey shortcut : {QKeySequence::SelectAll, QKeySequence::Copy, QKeySequence::Cut,
                                                   QKeySequence::Paste, QKeySequence::Undo, QKeySequence::Redo})
    if (key.matches(shortcut)) return true;
  return false;
}

// Parented to the edit, so Qt deletes the filter along with the edit.
void TNumberKeyFilter::Install(QLineEdit* edit) { edit->installEventFilter(new TNumberKeyFilter(edit)); }

bool TNumberKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto& key = *static_cast<QKeyEvent*>(event);
  if (IsEditingShortcut(key)) return false;
  const QString typed = key.text();
  // Keys that type nothing, such as the arrows, or that type several characters pass without a
  // check.
  if (typed.size() != 1) return false;
  const QChar typedChar = typed.front();
  // The < 128 test keeps out non-ASCII digits, which isDigit also accepts.
  if (typedChar.isDigit() && typedChar.unicode() < 128) return false;
  if (typedChar.category() == QChar::Other_Control)  // Backspace, Enter, Esc, Tab, Delete
    return false;
  const QChar separator = QLatin1Char(LocaleDecimalSeparator());
  if (typedChar == QLatin1Char('.') && separator == QLatin1Char('.')) return false;
  if (typedChar == QLatin1Char('.') || typedChar == separator) {
    // The separator is inserted by hand and the key is swallowed, so the edit gets the separator
    // whichever of the two keys was typed.
    static_cast<QLineEdit*>(watched)->insert(QString(separator));
    return true;
  }
  return true;
}

}  // namespace cw
