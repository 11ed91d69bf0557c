#include "dialogs/format_form.h"

#include "common/number_text.h"
#include "settings/settings_tables.h"
#include "settings/stored_settings.h"

#include <QColorDialog>
#include <QEvent>
#include <QGroupBox>
#include <QMessageBox>
#include <QPushButton>
#include <array>
#include <stdexcept>

namespace cw {
namespace {

constexpr const char* kSection = "Setup";
constexpr const char* kFormatKey = "OutputFormat";
constexpr int kInitialDelayPosition = 10;  // 0.1 s, the delay a run uses by default

// Which button of a group is checked, as the group's enumeration value.
template <class T, size_t N>
T Checked(const std::array<QAbstractButton*, N>& buttons, T fallback) {
  for (size_t i = 0; i < N; ++i)
    if (buttons[i]->isChecked())
      return static_cast<T>(i);
  return fallback;
}

}  // namespace

TForm_Format::TForm_Format(TSetupIni& setup, QWidget* parent) : TOptionDialog(parent), FSetup(setup) {
  setupUi(this);
  setObjectName(QStringLiteral("Form_Format"));
  setFixedSize(size());
  // Qualities of our own follow the designed list, as the core's table holds them.
  for (int quality = ComboBox2->count(); quality < kGifQualityCount; ++quality)
    ComboBox2->addItem(QString::fromLatin1(kGifQualities[static_cast<size_t>(quality)].ListText));

  connect(ComboBox1, &QComboBox::currentIndexChanged, this, &TForm_Format::ComboBox1Change);
  connect(jpeg_quality, &QScrollBar::valueChanged, this, &TForm_Format::jpeg_qualityChange);
  connect(ScrollBar1, &QScrollBar::valueChanged, this, &TForm_Format::ScrollBar1Change);
  connect(ico_c, &TColorSwatch::pressed, this, &TForm_Format::ico_cMouseDown);
  connect(Button1, &QPushButton::clicked, this, &TForm_Format::ButtonOKClick);
  connect(Button2, &QPushButton::clicked, this, &TForm_Format::reject);

  // One delay from the start: the scroll bar, its label and the delay text agree.
  ScrollBar1->setValue(kInitialDelayPosition);
  ScrollBar1Change();

  // A value that is no format falls back to Animated GIF, and the user is told.
  const TStoredFormat stored = ReadStoredOutputFormat(FSetup);
  if (!stored.Problem.empty())
    QMessageBox::critical(parent, QStringLiteral("Clipweaver"), QString::fromStdString(stored.Problem));
  ComboBox1->setCurrentIndex(stored.Format);
  FButtonText = QString::fromLatin1(kOutputFormats[static_cast<size_t>(stored.Format)].ButtonText);
}

bool TForm_Format::event(QEvent* event) {
  if (event->type() == QEvent::WindowActivate || (event->type() == QEvent::Show && !event->spontaneous()))
    FormActivate();
  return TOptionDialog::event(event);
}

void TForm_Format::FormActivate() {
  jpeg_qualityChange();
  ShowSetupGroup();
}

void TForm_Format::ShowSetupGroup() {
  const std::array<QGroupBox*, 6> groups = {jpeg_setup, bmp_setup, gif_setup, tga_setup, TIF_SETUP, ICO_SETUP};
  for (QGroupBox* group : groups)
    group->hide();
  const int format = ComboBox1->currentIndex();
  if (format < 0 || format >= kOutputFormatCount)
    return;
  const QString name = QString::fromLatin1(kOutputFormats[static_cast<size_t>(format)].SetupGroup);
  for (QGroupBox* group : groups)
    if (group->objectName() == name) {
      group->move(100, 58);
      group->show();
    }
}

void TForm_Format::ComboBox1Change() {
  ShowSetupGroup();
}

void TForm_Format::jpeg_qualityChange() {
  Label8->setText(QStringLiteral("Quality : ") + QString::number(jpeg_quality->value()));
}

void TForm_Format::ScrollBar1Change() {
  const QString delay = QString::fromStdString(FormatDecimal(ScrollBar1->value() / 100.0));
  ani_delay->setText(delay);
  Label12->setText(QStringLiteral("Time delay for each picture : ") + delay + QStringLiteral(" second(s)."));
}

void TForm_Format::ico_cMouseDown() {
  if (!ico_tc->isChecked())
    return;
  const QColor chosen = QColorDialog::getColor(ico_c->Color(), this);
  if (chosen.isValid())
    ico_c->SetColor(chosen);
}

void TForm_Format::ButtonOKClick() {
  DialogConfirmed = true;
  const int format = ComboBox1->currentIndex();
  if (format >= 0 && format < kOutputFormatCount)
    FButtonText = QString::fromLatin1(kOutputFormats[static_cast<size_t>(format)].ButtonText);
  try {
    FSetup.Write(kSection, kFormatKey, std::to_string(format));
  } catch (const std::exception& error) {
    // The choice still holds for this run of the program; only keeping it failed.
    QMessageBox::warning(this, QStringLiteral("Clipweaver"),
                         QStringLiteral("The format choice could not be saved.\n") + QString::fromLocal8Bit(error.what()));
  }
  ConfirmAndClose();
}

void TForm_Format::StoreFrameDelay(const std::string& frameDelay) {
  ani_delay->setText(QString::fromStdString(frameDelay));
}

void TForm_Format::FillSettings(ConversionSettings& settings) const {
  settings.OutputFormat = ComboBox1->currentIndex();
  settings.JpegQuality = jpeg_quality->value();
  settings.BmpColors = Checked(std::array<QAbstractButton*, 5>{bmp_bw, bmp_bw1, bmp_16, bmp_256, bmp_24}, bc24Bit);
  settings.TgaColors = Checked(std::array<QAbstractButton*, 3>{tga_bw, tga_256, tga_24}, tg24Bit);
  settings.TgaCompression = tga_comession->isChecked();
  settings.TiffColors = Checked(std::array<QAbstractButton*, 3>{TIF_BW, TIF_256, TIF_24}, tf24Bit);
  settings.TiffCompression = static_cast<TTiffCompression>(TIF_COMBOBOX1->currentIndex());
  settings.IcoSize = 16 << Checked(std::array<QAbstractButton*, 3>{ico_size_16, ico_size_32, ico_size_64}, 1);
  settings.IcoColors = Checked(std::array<QAbstractButton*, 3>{ico_16, ico_256, ico_32}, ic256Colors);
  settings.IcoTransparent = ico_tc->isChecked();
  const QColor swatch = ico_c->Color();
  settings.IcoTransparentColor = MakeColor(static_cast<uint8_t>(swatch.red()), static_cast<uint8_t>(swatch.green()),
                                           static_cast<uint8_t>(swatch.blue()));
  settings.GifQuality = ComboBox2->currentIndex();
  settings.GifDither = DitherColor->isChecked();
  settings.FrameDelay = ani_delay->text().toStdString();
}

}  // namespace cw
