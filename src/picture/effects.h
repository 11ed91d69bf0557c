// The twelve picture effects, the resampling of the work image, by name.
//
// Effects are identified by their exact, case-sensitive names: "None",
// "Black/White", "GrayScale", "Emboss", "Invert", "Blur", "Sharpen", "Noise",
// "Brighten", "Red", "Green", "Blue". Any other text leaves the picture unchanged.
#pragma once

#include <string>

#include "common/bitmap.h"
#include "media/image_view.h"

namespace cw {

// Whether the name is one of the eleven effects that change a picture ("None" and
// any other text are not).
bool KnownEffect(const std::string& effect);

// Applies the effect in place to a 24- or 32-bit picture. Pixels are processed
// from the bottom storage row up, each row left to right, each result stored at
// once (later reads see written pixels). "Black/White" leaves an 8-bit picture
// with a black-and-white palette; every other effect keeps the depth. Never
// touches any image view, so it is safe beside a work image being written.
void ApplyEffect(TBitmap& bitmap, const std::string& effect);

// Applies the effect to the view's work image, with the toolkit's own grey
// (ConvertToGray), negative and screen-blend layer merge for "GrayScale",
// "Invert" and "Brighten".
void ApplyWorkImageEffect(TImageView& view, const std::string& effect);

// Resamples the work image with the filter of the size dialog's list index
// (0 B-spline, 1 Lanczos-3, 2 nearest); nothing happens when the size is unchanged.
void ResampleWorkImage(TImageView& view, int width, int height, int interpolation);

}  // namespace cw
