// The picture at the depth the save parameters ask for.
#pragma once

#include "common/bitmap.h"

namespace cw {

// bitsPerSample/samplesPerPixel 1/1 gives a 1-bit black-and-white picture, 4/1 a
// 4-bit picture of at most 16 colours, 8/1 an 8-bit picture of at most 256
// colours, anything with 3 samples a 24-bit picture. Indexed pictures that already
// fit are kept as they are (widened to the depth); others are reduced with the GIF
// encoder's colour reduction. The transparency mask is kept.
TBitmap ConvertToSaveDepth(const TBitmap& source, int bitsPerSample, int samplesPerPixel);

}  // namespace cw
