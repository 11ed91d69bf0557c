// Moving pictures between the core's TBitmap and Qt's QImage.
#pragma once

#include <QImage>

#include "common/bitmap.h"

namespace cw {

// A 32-bit TBitmap of the image's pixels (its alpha dropped).
TBitmap BitmapFromImage(const QImage& image);

// A QImage of the bitmap for drawing: 32-bit and 24-bit pictures are copied as
// they are, indexed ones with their palette.
QImage ImageFromBitmap(const TBitmap& bitmap);

}  // namespace cw
