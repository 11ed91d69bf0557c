#include "dialogs/size_form.h"

#include "common/number_text.h"
#include "common/rounding.h"
#include "dialogs/number_key_filter.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <limits>

namespace cw {
namespace {

long long WholeOr(const QLineEdit* edit, long long fallback) {
  return ParseWhole(edit->text().toStdString()).value_or(fallback);
}

// Round(value) as an edit text; values past the integer range saturate.
QString RoundedText(double value) {
  return QString::number(RoundSaturated(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

TForm_size::TForm_size(QWidget* parent) : TOptionDialog(parent) {
  setupUi(this);
  setObjectName(QStringLiteral("Form_size"));
  setFixedSize(size());
  TNumberKeyFilter::Install(pic_width);
  TNumberKeyFilter::Install(pic_height);

  connect(RadioButton1, &QRadioButton::clicked, this, &TForm_size::RadioButton1Click);
  connect(RadioButton2, &QRadioButton::clicked, this, &TForm_size::RadioButton2Click);
  connect(CheckBox1, &QCheckBox::clicked, this, &TForm_size::CheckBox1Click);
  connect(pic_width, &QLineEdit::textChanged, this, &TForm_size::WidthChanged);
  connect(pic_height, &QLineEdit::textChanged, this, &TForm_size::HeightChanged);
  connect(UpDown1, &TUpDown::clickedUp, this, [this] { Step(pic_width, +1); });
  connect(UpDown1, &TUpDown::clickedDown, this, [this] { Step(pic_width, -1); });
  connect(UpDown2, &TUpDown::clickedUp, this, [this] { Step(pic_height, +1); });
  connect(UpDown2, &TUpDown::clickedDown, this, [this] { Step(pic_height, -1); });
  connect(Button1, &QPushButton::clicked, this, &TForm_size::accept);
  connect(Button2, &QPushButton::clicked, this, &TForm_size::reject);
  KeepProportion();
}

QString SizeCaption(const ConversionSettings& settings, const PlayerState& state) {
  if (settings.SizeMode == smOriginalSize)
    return QStringLiteral("%1 x %2").arg(state.VideoWidth).arg(state.VideoHeight);
  return QString::fromStdString(settings.OutputWidth) + QStringLiteral(" x ") +
         QString::fromStdString(settings.OutputHeight);
}

void TForm_size::KeepProportion() {
  FSavedConstrain = ConstrainProportion;
  FSavedAspectRatio = AspectRatio;
  FSavedChecked = CheckBox1->isChecked();
  FSavedCheckText = CheckBox1->text();
}

void TForm_size::SetSizeControlsEnabled(bool enabled) {
  const std::array<QWidget*, 8> controls = {Label1,     pic_width, UpDown1,   Label2,
                                            pic_height, UpDown2,   CheckBox1, ComboBox1};
  for (QWidget* control : controls) control->setEnabled(enabled);
}

void TForm_size::RadioButton1Click() {
  SetSizeControlsEnabled(false);
  pic_width->setText(QString::number(FVideoWidth));
  pic_height->setText(QString::number(FVideoHeight));
}

void TForm_size::RadioButton2Click() { SetSizeControlsEnabled(true); }

void TForm_size::CheckBox1Click() {
  if (SizeLinkBusy) return;
  if (!CheckBox1->isChecked()) {
    ConstrainProportion = false;
    CheckBox1->setText(QStringLiteral("Constrain Proportion"));
    return;
  }
  ConstrainProportion = true;
  const long long height = WholeOr(pic_height, 1);
  if (height == 0) return;
  AspectRatio = static_cast<double>(WholeOr(pic_width, 1)) / static_cast<double>(height);
  CheckBox1->setText(QStringLiteral("Constrain Proportion  ") +
                     QString::fromStdString(FormatOptionalDecimals(AspectRatio, 2)) + QStringLiteral(" : 1"));
}

void TForm_size::WidthChanged() {
  if (!ConstrainProportion || SizeLinkBusy) return;
  SizeLinkBusy = true;
  if (AspectRatio != 0) pic_height->setText(RoundedText(static_cast<double>(WholeOr(pic_width, 0)) / AspectRatio));
  SizeLinkBusy = false;
}

void TForm_size::HeightChanged() {
  if (!ConstrainProportion || SizeLinkBusy) return;
  SizeLinkBusy = true;
  pic_width->setText(RoundedText(static_cast<double>(WholeOr(pic_height, 0)) * AspectRatio));
  SizeLinkBusy = false;
}

void TForm_size::Step(QLineEdit* edit, int direction) {
  const long long value = WholeOr(edit, 0);
  const long long stepped = direction > 0 ? value + 1 : (value >= 2 ? value - 1 : 1);
  edit->setText(QString::number(stepped));
}

void TForm_size::PrimeForVideo(const PlayerState& state) {
  FVideoWidth = state.VideoWidth;
  FVideoHeight = state.VideoHeight;
  AspectRatio = state.AspectRatio;
  // Both edits take the video's size as they are; neither recomputes the other.
  SizeLinkBusy = true;
  RadioButton1->setChecked(true);
  RadioButton1Click();
  SizeLinkBusy = false;
  CheckBox1Click();
  KeepProportion();
}

void TForm_size::Load(const ConversionSettings& settings) {
  // The edits take the stored size as it is; neither recomputes the other.
  SizeLinkBusy = true;
  const bool original = settings.SizeMode == smOriginalSize;
  RadioButton1->setChecked(original);
  RadioButton2->setChecked(!original);
  SetSizeControlsEnabled(!original);
  pic_width->setText(QString::fromStdString(settings.OutputWidth));
  pic_height->setText(QString::fromStdString(settings.OutputHeight));
  ComboBox1->setCurrentIndex(settings.Interpolation);
  CheckBox1->setChecked(FSavedChecked);
  CheckBox1->setText(FSavedCheckText);
  SizeLinkBusy = false;
  ConstrainProportion = FSavedConstrain;
  AspectRatio = FSavedAspectRatio;
}

void TForm_size::Store(ConversionSettings& settings) {
  settings.SizeMode = RadioButton1->isChecked() ? smOriginalSize : smUserDefined;
  settings.OutputWidth = pic_width->text().toStdString();
  settings.OutputHeight = pic_height->text().toStdString();
  settings.Interpolation = ComboBox1->currentIndex();
  KeepProportion();
}

}  // namespace cw
