/*
 * Converts pictures between the core's TBitmap and QImage by copying rows. 32-bit pixels are
 * copied as they are, 24-bit bitmaps map to BGR888, and every other depth is copied index by
 * index, with the bitmap's palette as the colour table.
 */
#include "app/bitmap_image.h"

#include <cstring>

namespace cw {

TBitmap BitmapFromImage(const QImage& image) {
  // Any input format, including ones with alpha, is converted to RGB32 first, so every row holds
  // exactly width × 4 bytes to copy.
  const QImage source = image.convertToFormat(QImage::Format_RGB32);
  TBitmap bitmap(source.width(), source.height(), 32);
  // RGB32 holds 0xffRRGGBB words: blue, green, red, pad bytes in memory, as TBitmap does.
  for (int y = 0; y < source.height(); ++y)
    std::memcpy(bitmap.ScanLine(y), source.constScanLine(y), static_cast<size_t>(source.width()) * 4);
  return bitmap;
}

QImage ImageFromBitmap(const TBitmap& bitmap) {
  if (bitmap.Empty()) return {};
  // Depths other than 32 and 24 take the indexed path, where each pixel's palette index is read
  // through PixelIndex.
  QImage::Format format = QImage::Format_Indexed8;
  if (bitmap.BitsPerPixel() == 32) format = QImage::Format_RGB32;
  else if (bitmap.BitsPerPixel() == 24) format = QImage::Format_BGR888;
  QImage image(bitmap.Width(), bitmap.Height(), format);
  if (format == QImage::Format_Indexed8) {
    QList<QRgb> colours;
    for (const TRGBQuad& entry : bitmap.Palette()) colours.append(qRgb(entry.Red, entry.Green, entry.Blue));
    image.setColorTable(colours);
    for (int y = 0; y < bitmap.Height(); ++y) {
      uchar* row = image.scanLine(y);
      for (int x = 0; x < bitmap.Width(); ++x) row[x] = static_cast<uchar>(bitmap.PixelIndex(x, y));
    }
    return image;
  }
  // Copies only the pixel bytes of each row. QImage pads each line to a multiple of four bytes, so
  // a width of 101 at 24 bits copies 303 bytes into a 304-byte line.
  const size_t rowBytes = static_cast<size_t>(bitmap.Width()) * (bitmap.BitsPerPixel() / 8);
  for (int y = 0; y < bitmap.Height(); ++y) std::memcpy(image.scanLine(y), bitmap.ScanLine(y), rowBytes);
  return image;
}

}  // namespace cw
