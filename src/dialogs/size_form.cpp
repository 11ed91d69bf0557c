#include "dialogs/size_form.h"

namespace cw {

TForm_size::TForm_size(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form_size"));
}

void TForm_size::FillSettings(ConversionSettings& settings) const {
  settings.SizeMode = FSizeMode;
  settings.OutputWidth = FWidth.toStdString();
  settings.OutputHeight = FHeight.toStdString();
  settings.Interpolation = FInterpolation;
}

void TForm_size::PrimeForVideo(const PlayerState& state) {
  FSizeMode = smOriginalSize;
  FWidth = QString::number(state.VideoWidth);
  FHeight = QString::number(state.VideoHeight);
}

QString TForm_size::ButtonCaption() const { return FWidth + QStringLiteral(" x ") + FHeight; }

}  // namespace cw
