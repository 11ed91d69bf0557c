#include "settings/format_caption.h"

#include <algorithm>
#include <cmath>

#include "common/number_text.h"
#include "settings/settings_tables.h"

namespace cw {
namespace {

constexpr const char* kSeparator = " \xC2\xB7 ";  // a middle dot between blanks

std::string WithoutTrailingBlanks(std::string text) {
  text.erase(text.find_last_not_of(' ') + 1);
  return text;
}

// The time each picture of the GIF is shown, in hundredths as the file keeps it.
// The encoder route takes no delay: its pictures follow the images per second.
std::string DelayText(const ConversionSettings& settings) {
  int hundredths = settings.FrameDelayHundredths();
  if (kGifQualities[static_cast<size_t>(settings.GifQuality)].EncoderRoute) {
    const double rate = settings.ImagesPerSecondValue();
    if (!(rate > 0)) return {};
    hundredths = static_cast<int>(std::lround(std::min(100.0 / rate, 65535.0)));
  }
  return FormatDecimal(std::clamp(hundredths, 0, 65535) / 100.0) + " s";
}

}  // namespace

TFormatCaption FormatCaptionFor(const ConversionSettings& settings) {
  TFormatCaption caption;
  const TOutputFormat format = settings.EffectiveOutputFormat();
  caption.Format = kOutputFormats[format].ButtonText;
  caption.Whole = caption.Format;
  const bool listedQuality = settings.GifQuality >= 0 && settings.GifQuality < kGifQualityCount;
  if (format != ofAnimatedGif || !listedQuality) return caption;
  caption.Detail = WithoutTrailingBlanks(kGifQualities[static_cast<size_t>(settings.GifQuality)].ListText);
  if (const std::string delay = DelayText(settings); !delay.empty()) caption.Detail += kSeparator + delay;
  caption.Whole += kSeparator + caption.Detail;
  return caption;
}

}  // namespace cw
