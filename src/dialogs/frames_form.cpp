/*
 * Edits the images-per-second text of a conversion and shows how many output frames that rate
 * gives. PrimeForVideo points the dialog at the player's state, which must outlive the dialog's
 * use of it. The state's start, end and frame rate feed the count, the arrows' upper stop and the
 * check in InputUsable. Typing updates the count as it goes. FCountText keeps the count as the
 * last prime, ShowOutputCount or OK left it, for Load to show.
 */
#include "dialogs/frames_form.h"

#include "common/number_text.h"
#include "dialogs/number_key_filter.h"
#include "player/video_loader.h"
#include "ui_frames_form.h"

#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>

namespace cw {
namespace {

constexpr double kLowestRate = 0.1;  // where the down arrow stops

}  // namespace

TForm_frames::TForm_frames(QWidget* parent) : TOptionDialog(parent), ui(new Ui::TForm_frames) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("Form_frames"));
  setFixedSize(size());
  TNumberKeyFilter::Install(ui->IPS);
  connect(ui->IPS, &QLineEdit::textChanged, this, &TForm_frames::IPSChange);
  connect(ui->UpDown1, &TUpDown::clickedUp, this, [this] { StepRate(+1); });
  connect(ui->UpDown1, &TUpDown::clickedDown, this, [this] { StepRate(-1); });
  connect(ui->Button1, &QPushButton::clicked, this, &TForm_frames::accept);
}

TForm_frames::~TForm_frames() { delete ui; }

int32_t TForm_frames::OutputFrameCount() const {
  // A blank settings object with only the range and the rate filled in lets ConversionSettings do
  // the counting. Without a video the range keeps its defaults.
  ConversionSettings range;
  if (FState) {
    range.StartTime = FState->StartTime;
    range.EndTime = FState->EndTime;
  }
  range.ImagesPerSecond = ui->IPS->text().toStdString();
  return range.OutputFrameCount();
}

void TForm_frames::IPSChange() {
  ui->Label1->setText(QStringLiteral("Output Frames:") + QString::number(OutputFrameCount()));
}

void TForm_frames::ShowOutputCount(int count) {
  ui->Label1->setText(QStringLiteral("Output Frames:") + QString::number(count));
  FCountText = ui->Label1->text();
}

void TForm_frames::StepRate(int direction) {
  const double rate = ParseDecimal(ui->IPS->text().toStdString()).value_or(0.0);
  double stepped = 0;
  if (direction > 0) {
    // Up adds 0.1 but stops at the video's frame rate: 24.95 with a rate of 25 gives 25.
    stepped = std::min(rate + 0.1, static_cast<double>(FState ? FState->FrameRate : 0));
  } else {
    stepped = rate - 0.1;
    // The negated test also catches NaN. Unparseable text counts as 0, and 0.1 stepped down gives
    // 0, which goes back to 0.1.
    if (!(stepped > 0)) stepped = kLowestRate;
  }
  ui->IPS->setText(QString::fromStdString(FormatDecimal(stepped)));
}

void TForm_frames::PrimeForVideo(const PlayerState& state) {
  FState = &state;
  ui->Label2->setText(QString::fromStdString(TotalFramesText(state)));
  ui->Label1->setText(QStringLiteral("Output frames: ") + QString::number(OutputFrameCount()));
  FCountText = ui->Label1->text();
}

void TForm_frames::Load(const ConversionSettings& settings) {
  // The count shows as the last OK, load or range change left it.
  const QSignalBlocker quiet(ui->IPS);
  ui->IPS->setText(QString::fromStdString(settings.ImagesPerSecond));
  ui->Label1->setText(FCountText);
}

bool TForm_frames::InputUsable() {
  const int64_t highest = FState ? FState->FrameRate : 0;
  const auto rate = ParseDecimal(ui->IPS->text().toStdString());
  // Without a frame rate (no video) only the lower end holds.
  if (rate && *rate >= kLowestRate && (highest <= 0 || *rate <= static_cast<double>(highest))) return true;
  // With a frame rate of 25, "30" or "0.05" is refused with a message naming the range from the
  // lowest rate to 25. Focus and selection then return to the field.
  const QString lowest = QString::fromStdString(FormatDecimal(kLowestRate));
  const QString range = highest > 0 ? QStringLiteral("a number from %1 to %2").arg(lowest).arg(highest)
                                    : QStringLiteral("a number of %1 or more").arg(lowest);
  ShowRefusal(*this, QStringLiteral("Images per second must be %1.").arg(range));
  ui->IPS->setFocus();
  ui->IPS->selectAll();
  return false;
}

void TForm_frames::Store(ConversionSettings& settings) {
  settings.ImagesPerSecond = ui->IPS->text().toStdString();
  // Keeps the count shown at OK for the next Load.
  FCountText = ui->Label1->text();
}

}  // namespace cw
