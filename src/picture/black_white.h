// Reduction of a picture to black and white through a GIF image.
#pragma once

#include "common/bitmap.h"
#include "gif/gif_types.h"

namespace cw {

// The picture becomes an 8-bit picture of the same size whose pixels are black
// or white (monochrome colour reduction with the given dither mode).
void ReduceToBlackAndWhite(TBitmap& bitmap, TDitherMode dither);

}  // namespace cw
