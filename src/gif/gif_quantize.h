// Colour reduction entry point: a picture of any depth becomes an 8-bit indexed
// picture whose colour table has 256 entries (the palette first, black after).
#pragma once

#include <new>
#include <vector>

#include "common/bitmap.h"
#include "gif/gif_types.h"

namespace cw {

// The encoder's out-of-memory error: no memory for a reduced picture's pixels.
class GIFOutOfMemory : public std::bad_alloc {
 public:
  const char* what() const noexcept override { return "Failed to allocate memory for GIF DIB"; }
};

// rmNone gives a 24-bit copy; a value outside the enumerations gives an empty
// bitmap. `palette` is only read by rmPalette; `reductionBits` (3..8) only by rmQuantize.
// Errors: GIFException "Invalid image dimensions" for a source without pixels,
// "Invalid Bits Per Pixel value" for rmQuantize with bits outside 3..8; GIFOutOfMemory.
TBitmap QuantizeBitmap(const TBitmap& source, TColorReduction reduction, TDitherMode dither,
                       const std::vector<TRGBQuad>* palette, int reductionBits);

}  // namespace cw
