// Shared vocabulary of the GIF encoder: enumerations, the error type and the
// colour value (a 24-bit integer, red in the low byte).
#pragma once

#include <cstdint>
#include <stdexcept>
#include <string>

namespace cw {

enum TColorReduction {
  rmNone,
  rmWindows20,
  rmWindows256,
  rmWindowsGray,
  rmMonochrome,
  rmGrayScale,
  rmNetscape,
  rmQuantize,
  rmQuantizeWindows,
  rmPalette
};

enum TDitherMode { dmNearest, dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes };

enum TGIFVersion { gvUnknown, gv87a, gv89a };

enum TGIFSeverity { gsInfo, gsWarning, gsError };

// Errors of the GIF encoder carry the fixed messages the program reports.
class GIFException : public std::runtime_error {
 public:
  explicit GIFException(const std::string& message) : std::runtime_error(message) {}
};

// A colour as the GIF encoder stores it: red | green << 8 | blue << 16.
using TColor = uint32_t;

inline constexpr TColor MakeColor(uint8_t red, uint8_t green, uint8_t blue) {
  return static_cast<TColor>(red) | (static_cast<TColor>(green) << 8) | (static_cast<TColor>(blue) << 16);
}
inline constexpr uint8_t ColorRed(TColor c) { return static_cast<uint8_t>(c); }
inline constexpr uint8_t ColorGreen(TColor c) { return static_cast<uint8_t>(c >> 8); }
inline constexpr uint8_t ColorBlue(TColor c) { return static_cast<uint8_t>(c >> 16); }

}  // namespace cw
