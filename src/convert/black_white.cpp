/*
 * Replaces a bitmap in place with its monochrome reduction, dithered as asked.
 */
#include "convert/black_white.h"

#include "gif/gif_quantize.h"

namespace cw {

void ReduceToBlackAndWhite(TBitmap& bitmap, TDitherMode dither) {
  bitmap = QuantizeBitmap(bitmap, rmMonochrome, dither, nullptr, 8);
}

}  // namespace cw
