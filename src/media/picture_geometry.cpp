/*
 * Reads a stream's display matrix and sample aspect into a TPictureGeometry, derives sizes from
 * it, and turns converted bitmaps. StreamGeometry fills the geometry once per stream. SquareWidth
 * gives the width a picture is stretched to before Orient turns it, so the display sizes swap
 * width and height only when transposed. OrientationFilters expresses the same orientation as
 * FFmpeg filter text.
 */
#include "media/picture_geometry.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <vector>

#include "common/rounding.h"

extern "C" {
#include <libavformat/avformat.h>
}

namespace cw {

TOrientation OrientationOfDisplayMatrix(const int32_t* matrix) {
  if (!matrix) return {};
  // A point (p, q) of the stored picture (y downwards) is shown at
  // (a p + c q, b p + d q).
  const int64_t a = matrix[0], b = matrix[1], c = matrix[3], d = matrix[4];
  // Axis-aligned within about one degree, as FFmpeg's tools round the angle.
  const auto small = [](int64_t value, int64_t reference) { return std::llabs(value) * 50 < std::llabs(reference); };
  // An all-zero matrix fails both tests, because 0 * 50 < 0 is false, so it yields the identity.
  if (small(b, a) && small(c, d)) return {false, a < 0, d < 0};
  // A quarter turn in 16.16 has a = 0, b = 65536, c = -65536, d = 0; this test holds and yields
  // Transpose with MirrorX, mapping (p, q) to (-q, p) as the matrix does.
  if (small(a, b) && small(d, c)) return {true, c < 0, b < 0};
  return {};
}

TPictureGeometry StreamGeometry(AVFormatContext& format, AVStream& stream) {
  TPictureGeometry geometry;
  size_t size = 0;
  const uint8_t* matrix = av_stream_get_side_data(&stream, AV_PKT_DATA_DISPLAYMATRIX, &size);
  // The matrix is read only when the side data holds all nine 32-bit values.
  if (matrix && size >= 9 * sizeof(int32_t))
    geometry.Orientation = OrientationOfDisplayMatrix(reinterpret_cast<const int32_t*>(matrix));
  const AVRational aspect = av_guess_sample_aspect_ratio(&format, &stream, nullptr);
  if (aspect.num > 0 && aspect.den > 0) {
    AVRational reduced;
    // Bounds numerator and denominator by 2^16, approximating the ratio when it cannot be kept
    // exactly.
    av_reduce(&reduced.num, &reduced.den, aspect.num, aspect.den, 1 << 16);
    geometry.AspectNum = reduced.num;
    geometry.AspectDen = reduced.den;
  }
  return geometry;
}

int TPictureGeometry::SquareWidth(int storedWidth) const {
  if (SquarePixels() || AspectNum <= 0 || AspectDen <= 0) return storedWidth;
  const double width = static_cast<double>(storedWidth) * AspectNum / AspectDen;
  // Halving, rounding and doubling keeps the width even; for example, 720 stored pixels at 8:9
  // give 640.
  return std::max(2, 2 * static_cast<int>(Round(width / 2)));
}

int TPictureGeometry::DisplayWidth(int storedWidth, int storedHeight) const {
  return Orientation.Transpose ? storedHeight : SquareWidth(storedWidth);
}

int TPictureGeometry::DisplayHeight(int storedWidth, int storedHeight) const {
  return Orientation.Transpose ? SquareWidth(storedWidth) : storedHeight;
}

namespace {

template <int kBytes>
void OrientPixels(const TBitmap& source, TOrientation orientation, TBitmap& result) {
  const int width = result.Width(), height = result.Height();
  // Row pointers are gathered once, so transposed reads index a source row directly by column
  // number.
  std::vector<const uint8_t*> rows(static_cast<size_t>(source.Height()));
  for (int y = 0; y < source.Height(); ++y) rows[static_cast<size_t>(y)] = source.ScanLine(y);
  // Result pixel (x, y) comes from source pixel (x, y), or (y, x) when transposed,
  // with x and y mirrored first as asked. Tiles keep the source rows a transposed
  // tile reads in the cache.
  constexpr int kTile = 32;
  for (int y0 = 0; y0 < height; y0 += kTile) {
    const int y1 = std::min(height, y0 + kTile);
    for (int x0 = 0; x0 < width; x0 += kTile) {
      const int x1 = std::min(width, x0 + kTile);
      for (int y = y0; y < y1; ++y) {
        uint8_t* out = result.ScanLine(y) + static_cast<size_t>(x0) * kBytes;
        const int my = orientation.MirrorY ? height - 1 - y : y;
        const int step = orientation.MirrorX ? -1 : 1;
        // mx walks the source column (the source row when transposed), stepping backwards from
        // width - 1 - x0 when mirrored.
        int mx = orientation.MirrorX ? width - 1 - x0 : x0;
        if (orientation.Transpose) {
          // When transposed, the result row picks the byte column within each source row mx.
          const size_t column = static_cast<size_t>(my) * kBytes;
          for (int x = x0; x < x1; ++x, out += kBytes, mx += step) std::memcpy(out, rows[mx] + column, kBytes);
        } else {
          const uint8_t* row = rows[static_cast<size_t>(my)];
          for (int x = x0; x < x1; ++x, out += kBytes, mx += step)
            std::memcpy(out, row + static_cast<size_t>(mx) * kBytes, kBytes);
        }
      }
    }
  }
}

}  // namespace

void Orient(const TBitmap& source, TOrientation orientation, TBitmap& result) {
  const int bits = source.BitsPerPixel();
  if (bits != 24 && bits != 32) throw std::invalid_argument("only true-colour pictures are turned");
  const int width = orientation.Transpose ? source.Height() : source.Width();
  const int height = orientation.Transpose ? source.Width() : source.Height();
  result.ResetForOverwrite(width, height, bits);
  // OrientPixels writes only width * kBytes bytes per row, so the padding must be cleared here.
  result.ClearRowPadding();
  if (bits == 24) OrientPixels<3>(source, orientation, result);
  else OrientPixels<4>(source, orientation, result);
}

std::string OrientationFilters(TOrientation orientation) {
  std::string filters;
  if (orientation.Transpose) {
    // transpose's modes name the swap followed by the mirrors.
    const char* mode = orientation.MirrorX ? (orientation.MirrorY ? "clock_flip" : "clock")
                                           : (orientation.MirrorY ? "cclock" : "cclock_flip");
    return std::string("transpose=") + mode;
  }
  if (orientation.MirrorX) filters = "hflip";
  // Both mirrors give "hflip,vflip"; the identity gives an empty string.
  if (orientation.MirrorY) filters += filters.empty() ? "vflip" : ",vflip";
  return filters;
}

}  // namespace cw
