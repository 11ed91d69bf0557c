/*
 * Size dialog logic. Two radio buttons switch between the video's own size and a typed width and
 * height. While the proportion box is ticked, each edit rewrites the other through FAspectRatio.
 * FSizeLinkBusy stops a rewrite from echoing back, and it is also raised while Load and
 * PrimeForVideo fill both edits. KeepProportion copies the proportion state (flag, ratio, box
 * check and caption) into the FSaved fields at construction, on priming and in Store, and Load
 * restores from them, so a proportion changed and then cancelled is not kept.
 */
#include "dialogs/size_form.h"

#include "common/number_text.h"
#include "common/rounding.h"
#include "dialogs/number_key_filter.h"
#include "ui_size_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <array>
#include <limits>

namespace cw {
namespace {

// Empty or unreadable text gives `fallback`, for example while an edit has been cleared during
// typing.
long long WholeOr(const QLineEdit* edit, long long fallback) {
  return ParseWhole(edit->text().toStdString()).value_or(fallback);
}

// Round(value) as an edit text; values past the integer range saturate.
QString RoundedText(double value) {
  return QString::number(RoundSaturated(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

}  // namespace

TForm_size::TForm_size(QWidget* parent) : TOptionDialog(parent), ui(new Ui::TForm_size) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("Form_size"));
  // Fixed at the designed size, so the window cannot be resized.
  setFixedSize(size());
  TNumberKeyFilter::Install(ui->pic_width);
  TNumberKeyFilter::Install(ui->pic_height);

  connect(ui->RadioButton1, &QRadioButton::clicked, this, &TForm_size::RadioButton1Click);
  connect(ui->RadioButton2, &QRadioButton::clicked, this, &TForm_size::RadioButton2Click);
  connect(ui->CheckBox1, &QCheckBox::clicked, this, &TForm_size::CheckBox1Click);
  connect(ui->pic_width, &QLineEdit::textChanged, this, &TForm_size::WidthChanged);
  connect(ui->pic_height, &QLineEdit::textChanged, this, &TForm_size::HeightChanged);
  connect(ui->UpDown1, &TUpDown::clickedUp, this, [this] { Step(ui->pic_width, +1); });
  connect(ui->UpDown1, &TUpDown::clickedDown, this, [this] { Step(ui->pic_width, -1); });
  connect(ui->UpDown2, &TUpDown::clickedUp, this, [this] { Step(ui->pic_height, +1); });
  connect(ui->UpDown2, &TUpDown::clickedDown, this, [this] { Step(ui->pic_height, -1); });
  connect(ui->Button1, &QPushButton::clicked, this, &TForm_size::accept);
  connect(ui->Button2, &QPushButton::clicked, this, &TForm_size::reject);
  // Saves the starting proportion, so a Load before any PrimeForVideo restores these defaults.
  KeepProportion();
}

TForm_size::~TForm_size() { delete ui; }

QString SizeCaption(const ConversionSettings& settings, const PlayerState& state) {
  // Original Size shows the video's size, not the stored strings, which may still hold an older
  // typed size.
  if (settings.SizeMode == smOriginalSize)
    return QStringLiteral("%1 x %2").arg(state.VideoWidth).arg(state.VideoHeight);
  return QString::fromStdString(settings.OutputWidth) + QStringLiteral(" x ") +
         QString::fromStdString(settings.OutputHeight);
}

void TForm_size::KeepProportion() {
  FSavedConstrain = FConstrainProportion;
  FSavedAspectRatio = FAspectRatio;
  FSavedChecked = ui->CheckBox1->isChecked();
  FSavedCheckText = ui->CheckBox1->text();
}

void TForm_size::SetSizeControlsEnabled(bool enabled) {
  const std::array<QWidget*, 8> controls = {ui->Label1,     ui->pic_width, ui->UpDown1,   ui->Label2,
                                            ui->pic_height, ui->UpDown2,   ui->CheckBox1, ui->ComboBox1};
  for (QWidget* control : controls) control->setEnabled(enabled);
}

void TForm_size::RadioButton1Click() {
  SetSizeControlsEnabled(false);
  // On a user click FSizeLinkBusy is down, so with the proportion on, each setText also rewrites
  // the other edit through the ratio; the height is written last and decides the width.
  ui->pic_width->setText(QString::number(FVideoWidth));
  ui->pic_height->setText(QString::number(FVideoHeight));
}

void TForm_size::RadioButton2Click() { SetSizeControlsEnabled(true); }

void TForm_size::CheckBox1Click() {
  // Returns while one edit is writing the other or while the edits are being filled.
  if (FSizeLinkBusy) return;
  if (!ui->CheckBox1->isChecked()) {
    FConstrainProportion = false;
    ui->CheckBox1->setText(QStringLiteral("Constrain Proportion"));
    return;
  }
  FConstrainProportion = true;
  // A missing height counts as 1. A typed 0 leaves the old ratio in place while the box still
  // constrains.
  const long long height = WholeOr(ui->pic_height, 1);
  if (height == 0) return;
  // Width 640 and height 360 give 1.777…, and the caption reads "Constrain Proportion  1.78 : 1".
  FAspectRatio = static_cast<double>(WholeOr(ui->pic_width, 1)) / static_cast<double>(height);
  ui->CheckBox1->setText(QStringLiteral("Constrain Proportion  ") +
                         QString::fromStdString(FormatOptionalDecimals(FAspectRatio, 2)) + QStringLiteral(" : 1"));
}

void TForm_size::WidthChanged() {
  if (!FConstrainProportion || FSizeLinkBusy) return;
  FSizeLinkBusy = true;
  // With no ratio (0), the height is left alone instead of being divided by zero.
  if (FAspectRatio != 0)
    ui->pic_height->setText(RoundedText(static_cast<double>(WholeOr(ui->pic_width, 0)) / FAspectRatio));
  FSizeLinkBusy = false;
}

void TForm_size::HeightChanged() {
  if (!FConstrainProportion || FSizeLinkBusy) return;
  FSizeLinkBusy = true;
  // With 640 by 360 as the ratio, a height of 200 gives 355.6, so the width becomes 356.
  ui->pic_width->setText(RoundedText(static_cast<double>(WholeOr(ui->pic_height, 0)) * FAspectRatio));
  FSizeLinkBusy = false;
}

void TForm_size::Step(QLineEdit* edit, int direction) {
  const long long value = WholeOr(edit, 0);
  // Stepping down stops at 1: a value of 1 or less, or an empty edit, steps to 1. Stepping up has
  // no bound here; InputUsable checks it on OK.
  const long long stepped = direction > 0 ? value + 1 : (value >= 2 ? value - 1 : 1);
  edit->setText(QString::number(stepped));
}

// The ratio starts as the player's AspectRatio, but CheckBox1Click below replaces it with width /
// height from the edits while the box is checked.
void TForm_size::PrimeForVideo(const PlayerState& state) {
  FVideoWidth = state.VideoWidth;
  FVideoHeight = state.VideoHeight;
  FAspectRatio = state.AspectRatio;
  // Both edits take the video's size as they are; neither recomputes the other.
  FSizeLinkBusy = true;
  ui->RadioButton1->setChecked(true);
  RadioButton1Click();
  FSizeLinkBusy = false;
  // Called after the busy flag drops, so the ratio and caption are worked out again from the edits
  // that now hold the video's size.
  CheckBox1Click();
  // Makes this priming the proportion that Load restores.
  KeepProportion();
}

void TForm_size::Load(const ConversionSettings& settings) {
  // The edits take the stored size as it is; neither recomputes the other.
  FSizeLinkBusy = true;
  const bool original = settings.SizeMode == smOriginalSize;
  ui->RadioButton1->setChecked(original);
  ui->RadioButton2->setChecked(!original);
  SetSizeControlsEnabled(!original);
  ui->pic_width->setText(QString::fromStdString(settings.OutputWidth));
  ui->pic_height->setText(QString::fromStdString(settings.OutputHeight));
  ui->ComboBox1->setCurrentIndex(settings.Interpolation);
  // The box and its caption come from the saved copy, because the settings hold no proportion.
  ui->CheckBox1->setChecked(FSavedChecked);
  ui->CheckBox1->setText(FSavedCheckText);
  FSizeLinkBusy = false;
  // Restored only after the edits are filled, which is why filling them could not rewrite either
  // one.
  FConstrainProportion = FSavedConstrain;
  FAspectRatio = FSavedAspectRatio;
}

bool TForm_size::InputUsable() {
  if (ui->RadioButton1->isChecked()) return true;  // the video's own size
  for (QLineEdit* edit : {ui->pic_width, ui->pic_height}) {
    const auto side = ParseWhole(edit->text().toStdString());
    // Width is checked first; the first bad edit gets the message and the focus, with its text
    // selected.
    if (side && *side >= 1 && *side <= kMaxOutputSide) continue;
    const QString name = edit == ui->pic_width ? QStringLiteral("Width") : QStringLiteral("Height");
    ShowRefusal(*this, QStringLiteral("%1 must be a whole number from 1 to %2.").arg(name).arg(kMaxOutputSide));
    edit->setFocus();
    edit->selectAll();
    return false;
  }
  return true;
}

void TForm_size::Store(ConversionSettings& settings) {
  // The edits are stored as text. In Original Size they hold what the edits show, which
  // RadioButton1Click and PrimeForVideo set to the video's size.
  settings.SizeMode = ui->RadioButton1->isChecked() ? smOriginalSize : smUserDefined;
  settings.OutputWidth = ui->pic_width->text().toStdString();
  settings.OutputHeight = ui->pic_height->text().toStdString();
  settings.Interpolation = ui->ComboBox1->currentIndex();
  // Makes the proportion at this OK the one the next Load restores.
  KeepProportion();
}

}  // namespace cw
