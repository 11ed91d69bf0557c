/*
 * Matches colours to palette entries and remembers each answer in one of 32768 cells, keyed by the
 * top five bits of each component. The constructor seeds each palette colour's cell with its
 * entry. Lookup scans the whole palette only the first time a cell is asked, then stores the
 * winner for every later colour in that cell.
 */
#include "gif/gif_color_lookup.h"

#include <cstdlib>

namespace cw {

TFastColorLookup::TFastColorLookup(const TPaletteEntries& palette)
    : TColorLookup(static_cast<int>(palette.size())), FPaletteEntries(palette), FInverseLookup(32768, -1) {
  for (size_t i = 0; i < FPaletteEntries.size(); ++i) {
    const TRGBQuad& entry = FPaletteEntries[i];
    int16_t& cell = FInverseLookup[CellOf(entry.Red, entry.Green, entry.Blue)];
    // When several entries share a cell, the lowest index keeps it.
    if (cell < 0) cell = static_cast<int16_t>(i);
  }
}

int TFastColorLookup::Lookup(int red, int green, int blue, TRGBQuad& chosen) {
  int16_t& cell = FInverseLookup[CellOf(red, green, blue)];
  if (cell < 0) {
    int best = 0;
    // Above the largest possible distance (3 × 255 = 765), so the first entry always sets best.
    int bestDistance = 196608;
    for (size_t i = 0; i < FPaletteEntries.size(); ++i) {
      const TRGBQuad& entry = FPaletteEntries[i];
      const int distance = std::abs(entry.Red - red) + std::abs(entry.Green - green) + std::abs(entry.Blue - blue);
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
