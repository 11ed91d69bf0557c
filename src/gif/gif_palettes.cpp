/*
 * Builds the fixed palettes of the colour reduction modes. The system and halftone palettes are
 * function-local statics, built once on first call and shared by reference; the other palettes are
 * built afresh on every call and returned by value. The halftone palette is put together from the
 * system palette's two halves around its own colour cube and greys, so it depends on the order of
 * DefaultSystemPalette's entries.
 */
#include "gif/gif_palettes.h"

namespace cw {

const TPaletteEntries& DefaultSystemPalette() {
  static const TPaletteEntries entries = {
      MakeRGBQuad(0, 0, 0),       MakeRGBQuad(128, 0, 0),     MakeRGBQuad(0, 128, 0),     MakeRGBQuad(128, 128, 0),
      MakeRGBQuad(0, 0, 128),     MakeRGBQuad(128, 0, 128),   MakeRGBQuad(0, 128, 128),   MakeRGBQuad(192, 192, 192),
      MakeRGBQuad(192, 220, 192), MakeRGBQuad(166, 202, 240), MakeRGBQuad(255, 251, 240), MakeRGBQuad(160, 160, 164),
      MakeRGBQuad(128, 128, 128), MakeRGBQuad(255, 0, 0),     MakeRGBQuad(0, 255, 0),     MakeRGBQuad(255, 255, 0),
      MakeRGBQuad(0, 0, 255),     MakeRGBQuad(255, 0, 255),   MakeRGBQuad(0, 255, 255),   MakeRGBQuad(255, 255, 255)};
  return entries;
}

const TPaletteEntries& HalftonePalette() {
  static const TPaletteEntries entries = [] {
    const TPaletteEntries& system = DefaultSystemPalette();
    TPaletteEntries result(system.begin(), system.begin() + 10);
    for (int r = 0; r < 6; ++r)
      for (int g = 0; g < 6; ++g)
        for (int b = 0; b < 6; ++b) result.push_back(MakeRGBQuad(uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b)));
    // Round(i * 255 / 21): i * 255 / 21 never ends in exactly one half.
    for (int i = 1; i <= 20; ++i) {
      // Adding 21 before dividing by 42 rounds i * 510 / 42, which equals i * 255 / 21, to the
      // nearest whole number: for i = 1, 531 / 42 gives 12, the rounding of 12.14; for i = 20,
      // 10221 / 42 gives 243, the rounding of 242.86.
      const uint8_t grey = uint8_t((i * 255 * 2 + 21) / 42);
      result.push_back(MakeRGBQuad(grey, grey, grey));
    }
    // Appending system entries 10-19 last makes 10 + 216 + 20 + 10 = 256 entries.
    result.insert(result.end(), system.begin() + 10, system.end());
    return result;
  }();
  return entries;
}

TPaletteEntries WindowsGrayPalette() {
  return {MakeRGBQuad(0, 0, 0), MakeRGBQuad(128, 128, 128), MakeRGBQuad(192, 192, 192), MakeRGBQuad(255, 255, 255)};
}

TPaletteEntries MonochromePalette() { return {MakeRGBQuad(0, 0, 0), MakeRGBQuad(255, 255, 255)}; }

TPaletteEntries GrayScalePalette() {
  TPaletteEntries result;
  for (int i = 0; i < 256; ++i) result.push_back(MakeRGBQuad(uint8_t(i), uint8_t(i), uint8_t(i)));
  return result;
}

TPaletteEntries NetscapePalette() {
  TPaletteEntries result;
  // A step of 51 puts level 5 at exactly 255, so six levels span 0..255 and make 216 entries.
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) result.push_back(MakeRGBQuad(uint8_t(51 * r), uint8_t(51 * g), uint8_t(51 * b)));
  return result;
}

}  // namespace cw
