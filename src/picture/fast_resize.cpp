/*
 * Resizes a 24- or 32-bit picture bilinearly in 16.16 fixed point. Column offsets and fractions
 * are worked out once, and then each destination row blends two source rows. Only the first three
 * bytes of each destination pixel are written.
 */
#include "picture/fast_resize.h"

#include <stdexcept>
#include <vector>

namespace cw {

TBitmap FastResize(const TBitmap& source, int width, int height) {
  if (source.BitsPerPixel() != 24 && source.BitsPerPixel() != 32)
    throw std::invalid_argument("FastResize needs a 24- or 32-bit picture");
  TBitmap dest(width > 0 ? width : 0, height > 0 ? height : 0, source.BitsPerPixel());
  if (dest.Empty() || source.Empty()) return dest;
  const int step = source.BitsPerPixel() / 8;
  // Stepping by (source size - 1) / destination size keeps every position below the last pixel, so
  // col + 1 and row0 + 1 stay in range; a source width of 1 gives a step of 0.
  const int64_t stepX = (static_cast<int64_t>(source.Width() - 1) * 65536) / width;
  const int64_t stepY = (static_cast<int64_t>(source.Height() - 1) * 65536) / height;

  // Columns and their fractions are the same for every row.
  std::vector<int> left(width), right(width);
  std::vector<int64_t> fraction(width);
  for (int x = 0; x < width; ++x) {
    const int64_t sx = x * stepX;
    const int col = static_cast<int>(sx / 65536);
    left[x] = col * step;
    right[x] = (source.Width() == 1 ? col : col + 1) * step;
    fraction[x] = sx % 65536;
  }
  for (int y = 0; y < height; ++y) {
    const int64_t sy = y * stepY;
    const int row0 = static_cast<int>(sy / 65536);
    const int row1 = row0 == source.Height() - 1 ? row0 : row0 + 1;
    const int64_t fy = sy % 65536;
    const int64_t w0 = 65536 - fy;
    // The row weights add to 65537, so fy = 0 still gives the next row a weight of 1; 255 * 65537
    // / 65536 truncates to 255, so the byte cannot overflow.
    const int64_t w1 = fy + 1;
    const uint8_t* p0 = source.StorageRow(row0);
    const uint8_t* p1 = source.StorageRow(row1);
    uint8_t* out = dest.StorageRow(y);
    for (int x = 0; x < width; ++x, out += step) {
      const int64_t right0 = (w0 * fraction[x]) / 65536, left0 = w0 - right0;
      const int64_t right1 = (w1 * fraction[x]) / 65536, left1 = w1 - right1;
      for (int ch = 0; ch < 3; ++ch) {
        const int64_t sum = left0 * p0[left[x] + ch] + right0 * p0[right[x] + ch] + left1 * p1[left[x] + ch] +
                            right1 * p1[right[x] + ch];
        out[ch] = static_cast<uint8_t>(sum / 65536);
      }
    }
  }
  return dest;
}

}  // namespace cw
