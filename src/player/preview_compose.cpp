/*
 * Fits a picture into the preview area. FitRect picks the rectangle, and ComposeFitted scales the
 * picture to that rectangle, rebuilds the bitmap at the area's size, copies the scaled rows in at
 * the rectangle's offset and applies the effect last.
 */
#include "player/preview_compose.h"

#include <algorithm>
#include <cstring>

#include "common/rounding.h"
#include "picture/effects.h"
#include "picture/fast_resize.h"

namespace cw {

TFitRect FitRect(int sourceWidth, int sourceHeight, int targetWidth, int targetHeight) {
  TFitRect fitted{0, 0, targetWidth, targetHeight};
  if (sourceWidth <= 0 || sourceHeight <= 0 || targetWidth <= 0 || targetHeight <= 0) return fitted;
  const double a = static_cast<double>(sourceWidth) / targetWidth;
  const double b = static_cast<double>(sourceHeight) / targetHeight;
  // a and b are how much each side must shrink, and the larger one decides. Example: 1280x720 into
  // 400x301 gives a 3.2 ≥ b ≈2.39, so the picture is 225 high, the margin is Round(38) top and
  // bottom, and Height is 225.
  if (a >= b) {
    const int margin = static_cast<int>(Round((targetHeight - sourceHeight / a) / 2));
    fitted.Top = margin;
    fitted.Height = std::max(0, targetHeight - 2 * margin);
  } else {
    const int margin = static_cast<int>(Round((targetWidth - sourceWidth / b) / 2));
    fitted.Left = margin;
    fitted.Width = std::max(0, targetWidth - 2 * margin);
  }
  return fitted;
}

void ComposeFitted(TBitmap& bitmap, int width, int height, const std::string& effect) {
  if (bitmap.Empty() || width <= 0 || height <= 0) return;
  // Any depth other than 24 is taken as 32, and the next line then returns for anything that is
  // not 32.
  const int depth = bitmap.BitsPerPixel() == 24 ? 24 : 32;
  if (bitmap.BitsPerPixel() != depth) return;  // the preview only ever holds 24- or 32-bit pictures
  const TFitRect fitted = FitRect(bitmap.Width(), bitmap.Height(), width, height);
  // The scaled copy must be taken before Reset discards the old picture.
  const TBitmap scaled = FastResize(bitmap, fitted.Width, fitted.Height);
  bitmap.Reset(width, height, depth);  // zero-filled: black
  const size_t pixelBytes = depth / 8;
  // Each scaled row lands on row fitted.Top + y, starting fitted.Left pixels in; pixelBytes is 3
  // or 4 by depth.
  for (int y = 0; y < scaled.Height(); ++y)
    std::memcpy(bitmap.ScanLine(fitted.Top + y) + fitted.Left * pixelBytes, scaled.ScanLine(y),
                scaled.Width() * pixelBytes);
  ApplyEffect(bitmap, effect);
}

}  // namespace cw
