/*
 * Turns the text fields of ConversionSettings into numbers, each with a fallback for unparsable
 * text, and derives the run's frame count, frame step, GIF delay, result folder and extension from
 * them. Products of the user's texts go through RoundSaturated, so an oversized rate or delay
 * clamps to the integer's bounds instead of overflowing the conversion.
 */
#include "settings/conversion_settings.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>

#include "common/number_text.h"
#include "common/rounding.h"
#include "settings/settings_tables.h"

namespace cw {

int64_t RoundSaturated(double value, int64_t min, int64_t max) {
  // NaN fails both comparisons below, so it has to be caught first; it gives 0.
  if (std::isnan(value)) return 0;
  // Doubles at or beyond ±2^63 do not convert; compare before rounding.
  if (value >= static_cast<double>(max)) return max;
  if (value <= static_cast<double>(min)) return min;
  const int64_t rounded = Round(value);
  return rounded > max ? max : (rounded < min ? min : rounded);
}

namespace {
int WholeOrOne(const std::string& text) {
  const auto value = ParseWhole(text);
  // Only a text ParseWhole rejects gives 1; a parsed 0 stays 0, and a huge number clamps to int's
  // range, e.g. 99999999999 gives INT_MAX.
  if (!value) return 1;
  return static_cast<int>(
      std::clamp<long long>(*value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}
}  // namespace

double ConversionSettings::ImagesPerSecondValue(double fallback) const {
  return ParseDecimal(ImagesPerSecond).value_or(fallback);
}

int ConversionSettings::OutputWidthValue() const { return WholeOrOne(OutputWidth); }
int ConversionSettings::OutputHeightValue() const { return WholeOrOne(OutputHeight); }

double ConversionSettings::FrameDelayValue() const { return ParseDecimal(FrameDelay).value_or(0.1); }

int ConversionSettings::FrameDelayHundredths() const {
  // Example: FrameDelay "0.1" gives 0.1 × 100, which rounds to 10 hundredths; a delay of 1e12
  // seconds saturates at INT_MAX.
  return static_cast<int>(
      RoundSaturated(FrameDelayValue() * 100, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

double ConversionSettings::WorkSeconds() const {
  // Example: StartTime 1,500,000 and EndTime 4,000,000 give 2.5 s; an EndTime before StartTime
  // gives a negative span.
  return static_cast<double>(EndTime) / 1000000.0 - static_cast<double>(StartTime) / 1000000.0;
}

int32_t ConversionSettings::OutputFrameCount() const {
  // Example: rate "2" over 2.5 s gives 5 frames; a negative span gives a negative count.
  return static_cast<int32_t>(RoundSaturated(ImagesPerSecondValue() * WorkSeconds(),
                                             std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

int64_t ConversionSettings::FrameStep() const {
  const double rate = ImagesPerSecondValue();
  // A rate of 0 would divide to infinity, so it maps straight to the largest step; rate "4" gives
  // 250,000 µs.
  if (rate == 0) return std::numeric_limits<int64_t>::max();
  return RoundSaturated(1.0 / rate * 1000000.0, std::numeric_limits<int64_t>::min(),
                        std::numeric_limits<int64_t>::max());
}

std::string ConversionSettings::ResultFolder() const {
  const char separator = std::filesystem::path::preferred_separator;
  std::string folder = OutputFolder;
  // An empty folder also gets the separator, so the result is rooted at the separator, e.g.
  // "/OutputPics/" on POSIX.
  if (folder.empty() || folder.back() != separator) folder += separator;
  return folder + "OutputPics" + separator;
}

TOutputFormat ConversionSettings::EffectiveOutputFormat() const {
  // Values such as -1 or 9 fall outside the enum and become still GIF; OutputFormatEntry applies
  // the same rule again for ResultExtension.
  if (OutputFormat < 0 || OutputFormat >= kOutputFormatCount) return ofStillGif;
  return static_cast<TOutputFormat>(OutputFormat);
}

std::string ConversionSettings::ResultExtension() const { return OutputFormatEntry(EffectiveOutputFormat()).Extension; }

}  // namespace cw
