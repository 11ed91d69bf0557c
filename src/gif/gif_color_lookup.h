// Colour lookups: match a colour to an entry of a reduction mode's palette.
#pragma once

#include <array>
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

// What a fixed palette chooses for a dithered pixel: the index, and per channel the
// component (clamped to 0..255) less the chosen entry's.
struct TDitherChoice {
  int Index;
  int RedError, GreenError, BlueError;
};

// A colour component brought into 0..255.
constexpr int ClampByte(int v) { return v < 0 ? 0 : (v > 255 ? 255 : v); }

// Per-component tables for the fixed palettes' Choose: a dithered component before
// clamping lies within -256..511 (the error carried into a pixel is at most one
// pixel's error, 255), which is place component + kOffset of a table.
namespace choice_tables {
inline constexpr int kOffset = 256;
inline constexpr int kSize = 768;
// Entry i: f(the clamped component at place i).
template <class F>
constexpr std::array<int, kSize> Table(F f) {
  std::array<int, kSize> table{};
  for (int i = 0; i < kSize; ++i) table[i] = f(ClampByte(i - kOffset));
  return table;
}
inline constexpr std::array<int, kSize> kClamped = Table([](int c) { return c; });
inline constexpr std::array<int, kSize> kRedWeighted = Table([](int c) { return 77 * c; });
inline constexpr std::array<int, kSize> kGreenWeighted = Table([](int c) { return 150 * c; });
inline constexpr std::array<int, kSize> kBlueWeighted = Table([](int c) { return 29 * c; });
inline constexpr std::array<int, kSize> kCubeLevel = Table([](int c) { return (c + 3) / 51; });
inline constexpr std::array<int, kSize> kCubeError = Table([](int c) { return c - 51 * ((c + 3) / 51); });
}  // namespace choice_tables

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
  // Lookup for a dithered pixel's unclamped components, from tables: the choice
  // comes a few steps sooner, and the next pixel waits on it.
  static TDitherChoice Choose(int red, int green, int blue) {
    using namespace choice_tables;
    const int r = red + kOffset, g = green + kOffset, b = blue + kOffset;
    const int grey = (kRedWeighted[r] + kGreenWeighted[g] + kBlueWeighted[b]) >> 8;
    return {grey, kClamped[r] - grey, kClamped[g] - grey, kClamped[b] - grey};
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
  // Lookup for a dithered pixel's unclamped components (see TGrayScaleLookup).
  static TDitherChoice Choose(int red, int green, int blue) {
    using namespace choice_tables;
    const int r = red + kOffset, g = green + kOffset, b = blue + kOffset;
    return {36 * kCubeLevel[r] + 6 * kCubeLevel[g] + kCubeLevel[b], kCubeError[r], kCubeError[g], kCubeError[b]};
  }
};

// Nearest entry by the sum of absolute differences, remembered per 5-5-5 bit cell:
// every colour of a cell answers what the cell's first search (or seed) answered.
class TFastColorLookup final : public TColorLookup {
 public:
  explicit TFastColorLookup(const TPaletteEntries& palette);
  int Lookup(int red, int green, int blue, TRGBQuad& chosen) override;

 private:
  static int CellOf(int red, int green, int blue) { return (red >> 3) + 32 * (green >> 3) + 1024 * (blue >> 3); }
  TPaletteEntries FPaletteEntries;
  std::vector<int16_t> FInverseLookup;  // 32768 cells, -1 = not searched yet
};

}  // namespace cw
