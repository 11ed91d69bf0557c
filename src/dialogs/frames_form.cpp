#include "dialogs/frames_form.h"

namespace cw {

TForm_frames::TForm_frames(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("Form_frames"));
}

void TForm_frames::FillSettings(ConversionSettings& settings) const {
  settings.ImagesPerSecond = FImagesPerSecond.toStdString();
}

void TForm_frames::PrimeForVideo(const PlayerState& state) { FOutputFrameCount = state.OutputFrameCount; }

QString TForm_frames::ButtonCaption() const { return QString::number(FOutputFrameCount); }

}  // namespace cw
