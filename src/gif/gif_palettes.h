// The fixed palettes of the colour reduction modes.
#pragma once

#include <vector>

#include "common/bitmap.h"

namespace cw {

// A palette: up to 256 entries, index 0 first.
using TPaletteEntries = std::vector<TRGBQuad>;

// The 20 static colours of the classic default system palette: entries 0-9 are the
// "low" ten (black ... sky blue), entries 10-19 the "high" ten (cream ... white).
const TPaletteEntries& DefaultSystemPalette();

// Our halftone palette (256 entries): 0-9 the first ten static colours, 10-225 the
// 6x6x6 cube with levels 0, 51, ..., 255 (entry 10 + 36r + 6g + b), 226-245 twenty
// greys Round(i * 255 / 21) for i = 1..20, 246-255 the last ten static colours.
const TPaletteEntries& HalftonePalette();

TPaletteEntries WindowsGrayPalette();  // black, grey 128, grey 192, white
TPaletteEntries MonochromePalette();   // black, white
TPaletteEntries GrayScalePalette();    // entry i = (i, i, i)
TPaletteEntries NetscapePalette();     // entry 36r + 6g + b = (51r, 51g, 51b)

}  // namespace cw
