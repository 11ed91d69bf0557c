// Colour reduction entry point: a picture of any depth becomes an 8-bit indexed
// picture whose colour table has 256 entries (the palette first, black after).
#pragma once

#include <vector>

#include "common/bitmap.h"
#include "gif/gif_types.h"

namespace cw {

// rmNone gives a 24-bit copy; a value outside the enumerations gives an empty
// bitmap. `palette` is only read by rmPalette; `reductionBits` (3..8) only by rmQuantize.
TBitmap QuantizeBitmap(const TBitmap& source, TColorReduction reduction, TDitherMode dither,
                       const std::vector<TRGBQuad>* palette, int reductionBits);

}  // namespace cw
