#include "dialogs/frames_form.h"

#include "common/number_text.h"
#include "dialogs/number_key_filter.h"
#include "player/video_loader.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

namespace cw {

TForm_frames::TForm_frames(QWidget* parent) : TOptionDialog(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form_frames"));
  setFixedSize(size());
  TNumberKeyFilter::Install(IPS);
  connect(IPS, &QLineEdit::textChanged, this, &TForm_frames::IPSChange);
  connect(UpDown1, &TUpDown::clickedUp, this, [this] { StepRate(+1); });
  connect(UpDown1, &TUpDown::clickedDown, this, [this] { StepRate(-1); });
  connect(Button1, &QPushButton::clicked, this, &TForm_frames::accept);
}

int32_t TForm_frames::OutputFrameCount() const {
  ConversionSettings range;
  if (FState) {
    range.StartTime = FState->StartTime;
    range.EndTime = FState->EndTime;
  }
  range.ImagesPerSecond = IPS->text().toStdString();
  return range.OutputFrameCount();
}

void TForm_frames::IPSChange() {
  Label1->setText(QStringLiteral("Output Frames:") + QString::number(OutputFrameCount()));
}

void TForm_frames::ShowOutputCount(int count) {
  Label1->setText(QStringLiteral("Output Frames:") + QString::number(count));
  FCountText = Label1->text();
}

void TForm_frames::StepRate(int direction) {
  const double rate = ParseDecimal(IPS->text().toStdString()).value_or(0.0);
  double stepped = 0;
  if (direction > 0) {
    stepped = std::min(rate + 0.1, static_cast<double>(FState ? FState->FrameRate : 0));
  } else {
    stepped = rate - 0.1;
    if (!(stepped > 0)) stepped = 0.1;
  }
  IPS->setText(QString::fromStdString(FormatDecimal(stepped)));
}

void TForm_frames::PrimeForVideo(const PlayerState& state) {
  FState = &state;
  Label2->setText(QString::fromStdString(TotalFramesText(state)));
  Label1->setText(QStringLiteral("Output frames: ") + QString::number(OutputFrameCount()));
  FCountText = Label1->text();
}

void TForm_frames::Load(const ConversionSettings& settings) {
  // The count shows as the last OK, load or range change left it.
  const QSignalBlocker quiet(IPS);
  IPS->setText(QString::fromStdString(settings.ImagesPerSecond));
  Label1->setText(FCountText);
}

void TForm_frames::Store(ConversionSettings& settings) {
  settings.ImagesPerSecond = IPS->text().toStdString();
  FCountText = Label1->text();
}

}  // namespace cw
