#include "picture/black_white.h"

#include "gif/gif_image.h"

namespace cw {

void ReduceToBlackAndWhite(TBitmap& bitmap, TDitherMode dither) {
  // The GIF image reduces the picture to its two-colour palette on Assign and
  // hands the reduced 8-bit frame back; it is freed on every path.
  TGIFImage gif;
  gif.SetColorReduction(rmMonochrome);
  gif.SetDitherMode(dither);
  gif.Assign(bitmap);
  gif.AssignTo(bitmap);
}

}  // namespace cw
