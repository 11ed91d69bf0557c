#include "dialogs/number_key_filter.h"

#include "common/number_text.h"

#include <QKeyEvent>
#include <QLineEdit>

namespace cw {

void TNumberKeyFilter::Install(QLineEdit* edit) { edit->installEventFilter(new TNumberKeyFilter(edit)); }

bool TNumberKeyFilter::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const QString typed = static_cast<QKeyEvent*>(event)->text();
  if (typed.size() != 1) return false;
  const QChar key = typed.front();
  if (key.isDigit() && key.unicode() < 128) return false;
  if (key.category() == QChar::Other_Control)  // Backspace, Enter, Esc, Tab, Delete
    return false;
  const QChar separator = QLatin1Char(LocaleDecimalSeparator());
  if (key == QLatin1Char('.') && separator == QLatin1Char('.')) return false;
  if (key == QLatin1Char('.') || key == separator) {
    static_cast<QLineEdit*>(watched)->insert(QString(separator));
    return true;
  }
  return true;
}

}  // namespace cw
