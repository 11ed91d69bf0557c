#include "dialogs/time_form.h"

namespace cw {

TForm_time::TForm_time(QWidget* parent) : QDialog(parent) { setObjectName(QStringLiteral("Form_time")); }

}  // namespace cw
