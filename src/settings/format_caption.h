// What the Format card says will be made: the format, and for an animated GIF
// its quality and the time each picture is shown ("Animated GIF · High Quality,
// Small File · 0.1 s").
#pragma once

#include <string>

#include "settings/conversion_settings.h"

namespace cw {

struct TFormatCaption {
  std::string Format;  // the card's caption: "Animated GIF", "PNG", ...
  std::string Detail;  // "High Quality, Small File · 0.1 s"; empty for the still formats
  std::string Whole;   // the format and the detail joined with " · "
};

// For the format a run writes (still GIF for an index outside the list).
TFormatCaption FormatCaptionFor(const ConversionSettings& settings);

}  // namespace cw
