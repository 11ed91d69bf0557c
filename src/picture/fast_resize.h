// Bilinear resize in 16.16 fixed point for the preview.
#pragma once

#include "common/bitmap.h"

namespace cw {

// A new picture of the given size and the source's depth (24 or 32 bits).
// Positions start at the first source pixel; the last source row and column are
// reached only in the limit. A zero size gives an empty picture.
TBitmap FastResize(const TBitmap& source, int width, int height);

}  // namespace cw
