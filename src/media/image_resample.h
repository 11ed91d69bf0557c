// Resampling of a picture to a new size with one of three filters.
#pragma once

#include "common/bitmap.h"
#include "media/resample_kernels.h"

namespace cw {

enum TResampleFilter { rfNone, rfBSpline, rfLanczos3 };

// A new picture of the given size. True-colour pictures keep their depth; indexed
// ones come back at 24 bits. A transparency mask follows by nearest neighbour.
// With rfNone each destination pixel copies the nearest source pixel; the other
// filters resample rows first, then columns, through an 8-bit intermediate.
TBitmap ResampleBitmap(const TBitmap& source, int width, int height, TResampleFilter filter);
// The same into `result` (which must not be `source`), reusing its storage.
void ResampleBitmap(const TBitmap& source, int width, int height, TResampleFilter filter, TBitmap& result);
// The same with the given inner loops (the others use BestResampleCode()); every
// variant gives the same bytes.
void ResampleBitmap(const TBitmap& source, int width, int height, TResampleFilter filter, TBitmap& result,
                    TResampleCode code);

}  // namespace cw
