#include "dialogs/effects_form.h"

namespace cw {

TForm_Effects::TForm_Effects(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form_Effects"));
}

}  // namespace cw
