#include "gif/gif_color_lookup.h"

#include <cstdlib>

namespace cw {

int TMonochromeLookup::Lookup(int red, int green, int blue, TRGBQuad& chosen) {
  if (77 * red + 150 * green + 29 * blue > 32512) {
    chosen = MakeRGBQuad(255, 255, 255);
    return 1;
  }
  chosen = MakeRGBQuad(0, 0, 0);
  return 0;
}

int TGrayScaleLookup::Lookup(int red, int green, int blue, TRGBQuad& chosen) {
  const int grey = (77 * red + 150 * green + 29 * blue) >> 8;
  chosen = MakeRGBQuad(uint8_t(grey), uint8_t(grey), uint8_t(grey));
  return grey;
}

int TNetscapeColorLookup::Lookup(int red, int green, int blue, TRGBQuad& chosen) {
  const int r = (red + 3) / 51, g = (green + 3) / 51, b = (blue + 3) / 51;
  chosen = MakeRGBQuad(uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b));
  return 36 * r + 6 * g + b;
}

TFastColorLookup::TFastColorLookup(const TPaletteEntries& palette)
    : TColorLookup(static_cast<int>(palette.size())), FPaletteEntries(palette), FInverseLookup(32768, -1) {
  for (size_t i = 0; i < FPaletteEntries.size(); ++i) {
    const TRGBQuad& entry = FPaletteEntries[i];
    int16_t& cell = FInverseLookup[CellOf(entry.Red, entry.Green, entry.Blue)];
    if (cell < 0) cell = static_cast<int16_t>(i);
  }
}

int TFastColorLookup::Lookup(int red, int green, int blue, TRGBQuad& chosen) {
  int16_t& cell = FInverseLookup[CellOf(red, green, blue)];
  if (cell < 0) {
    int best = 0;
    int bestDistance = 196608;
    for (size_t i = 0; i < FPaletteEntries.size(); ++i) {
      const TRGBQuad& entry = FPaletteEntries[i];
      const int distance =
          std::abs(entry.Red - red) + std::abs(entry.Green - green) + std::abs(entry.Blue - blue);
      if (distance < bestDistance) {
        bestDistance = distance;
        best = static_cast<int>(i);
      }
    }
    cell = static_cast<int16_t>(best);
  }
  chosen = FPaletteEntries[cell];
  return cell;
}

}  // namespace cw
