/*
 * Holds the output format page: a list of formats, one setup group per format shown at a time, and
 * the shared delay, GIF quality and level controls. Load copies ConversionSettings into the
 * controls and Store reads them back. Radio groups map to enumeration values by their position in
 * small button arrays, so each array's order must match its enumeration. The delay is kept twice:
 * as a scroll bar position remembered across openings, and as free text that Load takes from the
 * settings.
 */
#include "dialogs/format_form.h"

#include "common/number_text.h"
#include "dialogs/gif_level_controls.h"
#include "settings/settings_tables.h"
#include "settings/stored_settings.h"
#include "ui_format_form.h"

#include <QColorDialog>
#include <QEvent>
#include <QGroupBox>
#include <QPushButton>
#include <array>

namespace cw {
namespace {

constexpr int kInitialDelayPosition = 10;  // 0.1 s, the delay a run uses by default

// Which button of a group is checked, as the group's enumeration value.
template <class T, size_t N>
T Checked(const std::array<QAbstractButton*, N>& buttons, T fallback) {
  // The first checked button wins. With none checked the fallback is returned, for example 24-bit
  // for the BMP group.
  for (size_t i = 0; i < N; ++i)
    if (buttons[i]->isChecked()) return static_cast<T>(i);
  return fallback;
}

template <size_t N>
void Check(const std::array<QAbstractButton*, N>& buttons, size_t index) {
  // An index past the group, such as 5 for a three-button group, checks nothing and leaves the
  // group as it was.
  if (index < N) buttons[index]->setChecked(true);
}

std::array<QAbstractButton*, 5> BmpButtons(const Ui::TForm_Format& f) {
  return {f.bmp_bw, f.bmp_bw1, f.bmp_16, f.bmp_256, f.bmp_24};
}
std::array<QAbstractButton*, 3> TgaButtons(const Ui::TForm_Format& f) { return {f.tga_bw, f.tga_256, f.tga_24}; }
std::array<QAbstractButton*, 3> TiffButtons(const Ui::TForm_Format& f) { return {f.TIF_BW, f.TIF_256, f.TIF_24}; }
std::array<QAbstractButton*, 3> IcoSizeButtons(const Ui::TForm_Format& f) {
  return {f.ico_size_16, f.ico_size_32, f.ico_size_64};
}
std::array<QAbstractButton*, 3> IcoColorButtons(const Ui::TForm_Format& f) { return {f.ico_16, f.ico_256, f.ico_32}; }

}  // namespace

TForm_Format::TForm_Format(QWidget* parent) : TOptionDialog(parent), ui(new Ui::TForm_Format) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("Form_Format"));
  setFixedSize(size());
  // Qualities of our own follow the designed list, as the core's table holds them.
  for (int quality = ui->ComboBox2->count(); quality < kGifQualityCount; ++quality)
    ui->ComboBox2->addItem(QString::fromLatin1(kGifQualities[static_cast<size_t>(quality)].ListText));

  FGifLevel = new TGifLevelControls({ui->ComboBox2,
                                     ui->gif_level,
                                     ui->gif_level_value,
                                     ui->gif_max_size,
                                     {ui->gif_level_label, ui->gif_max_size_label, ui->gif_max_size_unit}},
                                    this);
  connect(ui->ComboBox1, &QComboBox::currentIndexChanged, this, &TForm_Format::ComboBox1Change);
  connect(ui->jpeg_quality, &QScrollBar::valueChanged, this, &TForm_Format::jpeg_qualityChange);
  connect(ui->ScrollBar1, &QScrollBar::valueChanged, this, &TForm_Format::ScrollBar1Change);
  connect(ui->ico_c, &TColorSwatch::pressed, this, &TForm_Format::ico_cMouseDown);
  connect(ui->Button1, &QPushButton::clicked, this, &TForm_Format::accept);
  connect(ui->Button2, &QPushButton::clicked, this, &TForm_Format::reject);

  // One delay from the start: the scroll bar, its label and the delay text agree.
  ui->ScrollBar1->setValue(kInitialDelayPosition);
  // setValue signals only when the value changes, so the label is also set directly in case the
  // bar was already at 10.
  ScrollBar1Change();
  // Load moves the bar back to this position, so the first opening shows 0.1 s even before any OK.
  FDelayPosition = ui->ScrollBar1->value();
}

TForm_Format::~TForm_Format() { delete ui; }

bool TForm_Format::event(QEvent* event) {
  // Both activation and the dialog's own show refresh the quality label and the visible setup
  // group.
  if (event->type() == QEvent::WindowActivate || (event->type() == QEvent::Show && !event->spontaneous()))
    FormActivate();
  return TOptionDialog::event(event);
}

void TForm_Format::FormActivate() {
  jpeg_qualityChange();
  ShowSetupGroup();
}

void TForm_Format::ShowSetupGroup() {
  const std::array<QGroupBox*, 6> groups = {ui->jpeg_setup, ui->bmp_setup, ui->gif_setup,
                                            ui->tga_setup,  ui->TIF_SETUP, ui->ICO_SETUP};
  // All six groups are hidden first, so at most one shows. No group shows when no format is
  // selected or when no group's name matches the format.
  for (QGroupBox* group : groups) group->hide();
  const int format = ui->ComboBox1->currentIndex();
  if (format < 0 || format >= kOutputFormatCount) return;
  const QString name = QString::fromLatin1(kOutputFormats[static_cast<size_t>(format)].SetupGroup);
  for (QGroupBox* group : groups)
    if (group->objectName() == name) {
      // The chosen group is moved to one shared spot, so every group appears in the same place.
      group->move(100, 58);
      group->show();
    }
}

void TForm_Format::ComboBox1Change() { ShowSetupGroup(); }

void TForm_Format::jpeg_qualityChange() {
  ui->Label8->setText(QStringLiteral("Quality : ") + QString::number(ui->jpeg_quality->value()));
}

void TForm_Format::ScrollBar1Change() {
  // The bar counts hundredths of a second: position 25 gives the text FormatDecimal makes of 0.25.
  const QString delay = QString::fromStdString(FormatDecimal(ui->ScrollBar1->value() / 100.0));
  ui->ani_delay->setText(delay);
  ui->Label12->setText(QStringLiteral("Time delay for each picture : ") + delay + QStringLiteral(" second(s)."));
}

void TForm_Format::ico_cMouseDown() {
  // The swatch opens the colour picker only while transparency is on. Cancelling the picker leaves
  // the colour as it was.
  if (!ui->ico_tc->isChecked()) return;
  const QColor chosen = QColorDialog::getColor(ui->ico_c->Color(), this);
  if (chosen.isValid()) ui->ico_c->SetColor(chosen);
}

void TForm_Format::Load(const ConversionSettings& settings) {
  // A number outside the list leaves no entry selected; a run then writes still GIFs.
  const bool valid = settings.OutputFormat >= 0 && settings.OutputFormat < kOutputFormatCount;
  ui->ComboBox1->setCurrentIndex(valid ? settings.OutputFormat : -1);
  ui->jpeg_quality->setValue(settings.JpegQuality);
  Check(BmpButtons(*ui), settings.BmpColors);
  Check(TgaButtons(*ui), settings.TgaColors);
  ui->tga_comession->setChecked(settings.TgaCompression);
  Check(TiffButtons(*ui), settings.TiffColors);
  ui->TIF_COMBOBOX1->setCurrentIndex(settings.TiffCompression);
  // Sizes map to buttons as 16 to 0, 64 to 2, and any other size to 1 (32).
  Check(IcoSizeButtons(*ui), settings.IcoSize == 16 ? 0 : settings.IcoSize == 64 ? 2 : 1);
  Check(IcoColorButtons(*ui), settings.IcoColors);
  ui->ico_tc->setChecked(settings.IcoTransparent);
  const TColor c = settings.IcoTransparentColor;
  ui->ico_c->SetColor(QColor(ColorRed(c), ColorGreen(c), ColorBlue(c)));
  ui->ComboBox2->setCurrentIndex(settings.GifQuality);
  ui->DitherColor->setChecked(settings.GifDither);
  FGifLevel->Load(settings);
  // The scroll bar writes its delay into the text: the stored delay goes in after it.
  ui->ScrollBar1->setValue(FDelayPosition);
  ScrollBar1Change();
  ui->ani_delay->setText(QString::fromStdString(settings.FrameDelay));
}

void TForm_Format::Store(ConversionSettings& settings) {
  // The position is saved first, so the next Load puts the bar back here.
  FDelayPosition = ui->ScrollBar1->value();
  // The index is -1 when nothing is selected, the same value Load sets for an unknown format.
  settings.OutputFormat = ui->ComboBox1->currentIndex();
  settings.JpegQuality = ui->jpeg_quality->value();
  settings.BmpColors = Checked(BmpButtons(*ui), bc24Bit);
  settings.TgaColors = Checked(TgaButtons(*ui), tg24Bit);
  settings.TgaCompression = ui->tga_comession->isChecked();
  settings.TiffColors = Checked(TiffButtons(*ui), tf24Bit);
  // The list's order must follow TTiffCompression, since the index is cast straight to it.
  settings.TiffCompression = static_cast<TTiffCompression>(ui->TIF_COMBOBOX1->currentIndex());
  // The button index is turned back into a size: 16 << 0 = 16, 16 << 1 = 32 and 16 << 2 = 64. With
  // no button checked the fallback gives 32.
  settings.IcoSize = 16 << Checked(IcoSizeButtons(*ui), 1);
  settings.IcoColors = Checked(IcoColorButtons(*ui), ic256Colors);
  settings.IcoTransparent = ui->ico_tc->isChecked();
  const QColor swatch = ui->ico_c->Color();
  settings.IcoTransparentColor = MakeColor(static_cast<uint8_t>(swatch.red()), static_cast<uint8_t>(swatch.green()),
                                           static_cast<uint8_t>(swatch.blue()));
  settings.GifQuality = ui->ComboBox2->currentIndex();
  settings.GifDither = ui->DitherColor->isChecked();
  FGifLevel->Store(settings);
  // The delay is stored as typed, not as the bar's value.
  settings.FrameDelay = ui->ani_delay->text().toStdString();
}

}  // namespace cw
