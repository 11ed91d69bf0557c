// Colour lookups: match a colour to an entry of a reduction mode's palette.
#pragma once

#include <cstdint>
#include <vector>

#include "gif/gif_palettes.h"

namespace cw {

class TColorLookup {
 public:
  explicit TColorLookup(int colors) : FColors(colors) {}
  virtual ~TColorLookup() = default;
  TColorLookup(const TColorLookup&) = delete;
  TColorLookup& operator=(const TColorLookup&) = delete;

  // The palette index chosen for the colour (components 0..255); `chosen`
  // receives that entry's colour.
  virtual int Lookup(int red, int green, int blue, TRGBQuad& chosen) = 0;
  // Number of palette entries the lookup can answer.
  int Colors() const { return FColors; }

 protected:
  int FColors;
};

// Black or white by weighted brightness: white when 77r + 150g + 29b > 32512.
class TMonochromeLookup final : public TColorLookup {
 public:
  TMonochromeLookup() : TColorLookup(2) {}
  // Inline, so that the dither loops called with this type match without a call.
  int Lookup(int red, int green, int blue, TRGBQuad& chosen) override {
    const bool white = 77 * red + 150 * green + 29 * blue > 32512;
    const uint8_t level = white ? 255 : 0;
    chosen = MakeRGBQuad(level, level, level);
    return white ? 1 : 0;
  }
};

// Grey level (77r + 150g + 29b) >> 8 is both the index and the colour.
class TGrayScaleLookup final : public TColorLookup {
 public:
  TGrayScaleLookup() : TColorLookup(256) {}
  int Lookup(int red, int green, int blue, TRGBQuad& chosen) override {
    const int grey = (77 * red + 150 * green + 29 * blue) >> 8;
    chosen = MakeRGBQuad(uint8_t(grey), uint8_t(grey), uint8_t(grey));
    return grey;
  }
};

// The 6x6x6 cube: level (c + 3) div 51 per component (47 -> 0, 48 -> 1).
class TNetscapeColorLookup final : public TColorLookup {
 public:
  TNetscapeColorLookup() : TColorLookup(216) {}
  int Lookup(int red, int green, int blue, TRGBQuad& chosen) override {
    const int r = (red + 3) / 51, g = (green + 3) / 51, b = (blue + 3) / 51;
    chosen = MakeRGBQuad(uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b));
    return 36 * r + 6 * g + b;
  }
};

// Nearest entry by the sum of absolute differences, remembered per 5-5-5 bit cell:
// every colour of a cell answers what the cell's first search (or seed) answered.
class TFastColorLookup final : public TColorLookup {
 public:
  explicit TFastColorLookup(const TPaletteEntries& palette);
  int Lookup(int red, int green, int blue, TRGBQuad& chosen) override;

 private:
  static int CellOf(int red, int green, int blue) {
    return (red >> 3) + 32 * (green >> 3) + 1024 * (blue >> 3);
  }
  TPaletteEntries FPaletteEntries;
  std::vector<int16_t> FInverseLookup;  // 32768 cells, -1 = not searched yet
};

}  // namespace cw
