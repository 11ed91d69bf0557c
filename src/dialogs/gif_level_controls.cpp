/*
 * Connects the shared-palette GIF level slider, its number label and the megabyte limit edit to
 * the conversion settings. The constructor sets the slider's range, puts the number key filter on
 * the limit edit, and connects the slider and the quality list so that the label and the enabled
 * state follow them. Load and Store then move GifLevel and GifMaxSize between the settings and the
 * widgets, converting the limit with MaxSizeFieldText and MaxSizeFieldBytes.
 */
#include "dialogs/gif_level_controls.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>
#include <algorithm>
#include <cmath>
#include <optional>

#include "common/number_text.h"
#include "dialogs/number_key_filter.h"
#include "settings/size_units.h"

namespace cw {

namespace {

// A limit above this many megabytes (1 TiB) is taken as none: no GIF comes near it.
constexpr double kLargestLimitMegabytes = 1024.0 * 1024.0;

}  // namespace

// Rounds to hundredths of a megabyte before formatting: with 1,000,000 bytes per megabyte,
// 1,234,567 bytes give 1.234567, which rounds to 1.23.
std::string MaxSizeFieldText(int64_t bytes) {
  // Zero or negative bytes mean no limit, which shows as an empty field.
  if (bytes <= 0) return {};
  const double megabytes = static_cast<double>(bytes) / static_cast<double>(kBytesPerMegabyte);
  return FormatDecimal(std::round(megabytes * 100.0) / 100.0);
}

int64_t MaxSizeFieldBytes(const std::string& text) {
  const std::optional<double> megabytes = ParseDecimal(text);
  // The negated comparison also turns away NaN, and limits above 1 TiB are stored as 0, meaning no
  // limit.
  if (!megabytes || !(*megabytes > 0) || *megabytes > kLargestLimitMegabytes) return 0;
  // At least 1 byte, so a tiny positive limit such as 0.0000001 MB stays a limit instead of
  // rounding to 0, which would mean none.
  return std::max<int64_t>(1, std::llround(*megabytes * static_cast<double>(kBytesPerMegabyte)));
}

TGifLevelControls::TGifLevelControls(const TGifLevelWidgets& widgets, QObject* parent)
    : QObject(parent), FWidgets(widgets) {
  // The range is set before the first setValue, so the value 100 is not clamped by QSlider's
  // default range.
  FWidgets.Level->setRange(1, 100);
  FWidgets.Level->setValue(100);
  TNumberKeyFilter::Install(FWidgets.MaxSize);
  connect(FWidgets.Level, &QSlider::valueChanged, this, &TGifLevelControls::ShowLevel);
  connect(FWidgets.Quality, &QComboBox::currentIndexChanged, this, &TGifLevelControls::EnableForQuality);
  ShowLevel();
  EnableForQuality();
}

void TGifLevelControls::ShowLevel() { FWidgets.LevelValue->setNum(FWidgets.Level->value()); }

void TGifLevelControls::EnableForQuality() {
  // The list index is compared with gqSharedPalette, so the order of the quality list must match
  // that value.
  const bool shared = FWidgets.Quality->currentIndex() == gqSharedPalette;
  for (QWidget* widget : {static_cast<QWidget*>(FWidgets.Level), static_cast<QWidget*>(FWidgets.LevelValue),
                          static_cast<QWidget*>(FWidgets.MaxSize)})
    widget->setEnabled(shared);
  for (QWidget* label : FWidgets.Labels) label->setEnabled(shared);
}

void TGifLevelControls::Load(const ConversionSettings& settings) {
  // A stored level outside 1..100 is pinned to the nearer end.
  FWidgets.Level->setValue(std::clamp(settings.GifLevel, 1, 100));
  FWidgets.MaxSize->setText(QString::fromStdString(MaxSizeFieldText(settings.GifMaxSize)));
  EnableForQuality();
}

void TGifLevelControls::Store(ConversionSettings& settings) const {
  settings.GifLevel = FWidgets.Level->value();
  // An unreadable or out-of-range field is stored as 0, meaning no limit, and the user is not
  // warned.
  settings.GifMaxSize = MaxSizeFieldBytes(FWidgets.MaxSize->text().toStdString());
}

}  // namespace cw
