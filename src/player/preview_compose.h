// Composing a picture for the preview area: fitted into the area with its
// proportions kept, letterboxed on black, the current effect applied on top.
#pragma once

#include <string>

#include "common/bitmap.h"

namespace cw {

struct TFitRect {
  int Left = 0;
  int Top = 0;
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TFitRect&, const TFitRect&) = default;
};

// The rectangle of a `sourceWidth` x `sourceHeight` picture fitted into a
// `targetWidth` x `targetHeight` area: the relatively wider side (ties
// included: width) fills the area, the other is centred with equal margins of
// Round(half the spare room). Scales up as well as down.
TFitRect FitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight);

// Replaces `bitmap` by a `width` x `height` picture of the same depth (24 or 32
// bits): black, with the old picture scaled bilinearly into its fitted
// rectangle, then `effect` applied to the whole of it, bars included. An empty
// bitmap or area leaves the bitmap as it is.
void ComposeFitted(TBitmap& bitmap, int width, int height, const std::string& effect);

}  // namespace cw
