#include "media/image_resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <vector>

#include "common/rounding.h"
#include "media/image_error.h"

namespace cw {

namespace {

double BSpline(double x) {
  const double a = std::abs(x);
  if (a < 1) return 0.5 * a * a * a - a * a + 2.0 / 3.0;
  if (a < 2) {
    const double b = 2 - a;
    return b * b * b / 6;
  }
  return 0;
}

double Sinc(double x) {
  if (x == 0) return 1;
  const double px = std::numbers::pi * x;
  return std::sin(px) / px;
}

double Lanczos3(double x) { return std::abs(x) < 3 ? Sinc(x) * Sinc(x / 3) : 0; }

// Source index j brought back into 0..size-1: reflected at either end, then clamped.
int Mirror(int j, int size) {
  if (j < 0) j = -j;
  if (j >= size) j = 2 * size - 1 - j;
  return std::clamp(j, 0, size - 1);
}

// Integer weights of one pass. Destination index i reads the padded source from
// First[i] for Taps entries (unused taps have weight 0); the padded source holds
// source index j at j + Pad.
struct TContributions {
  int Taps = 0;
  int Pad = 0;
  std::vector<int> First;
  std::vector<int16_t> Weights;  // Taps per destination index
  std::vector<int> Total;        // sum of each index's weights
};

TContributions Contributions(int sourceSize, int destSize, TResampleFilter filter) {
  const double support = filter == rfBSpline ? 2.0 : 3.0;
  double (*kernel)(double) = filter == rfBSpline ? BSpline : Lanczos3;
  const double s = (sourceSize == 1 || destSize == 1)
                       ? static_cast<double>(destSize) / sourceSize
                       : static_cast<double>(destSize - 1) / (sourceSize - 1);
  const bool shrinking = s < 1;
  const double width = shrinking ? support / s : support;

  TContributions c;
  c.Taps = static_cast<int>(std::floor(2 * width)) + 2;
  c.Pad = static_cast<int>(std::ceil(width)) + 1;
  c.First.resize(destSize);
  c.Weights.assign(static_cast<size_t>(destSize) * c.Taps, 0);
  c.Total.assign(destSize, 0);
  for (int i = 0; i < destSize; ++i) {
    const double center = i / s;
    const int left = static_cast<int>(std::ceil(center - width));
    const int right = static_cast<int>(std::floor(center + width));
    int16_t* w = &c.Weights[static_cast<size_t>(i) * c.Taps];
    int total = 0;
    for (int j = left; j <= right; ++j) {
      const double weight = shrinking ? kernel((center - j) * s) * s : kernel(center - j);
      const int whole = static_cast<int>(Round(256 * weight));
      w[j - left] = static_cast<int16_t>(whole);
      total += whole;
    }
    c.First[i] = left + c.Pad;
    if (total == 0) {
      // Shrinking by more than about 500 times rounds every weight to 0; take the
      // nearest source pixel rather than divide by zero.
      std::fill(w, w + c.Taps, 0);
      const int nearest = static_cast<int>(Round(center));
      c.First[i] = nearest + c.Pad;
      w[0] = 1;
      total = 1;
    }
    c.Total[i] = total;
  }
  return c;
}

uint8_t ClampByte(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// Dot product of the weights with one padded channel.
inline int Dot(const int16_t* w, const int16_t* v, int taps) {
  int sum = 0;
  for (int t = 0; t < taps; ++t) sum += w[t] * v[t];
  return sum;
}

// Rows pass: every storage row of `source` resampled to `dest` (same height).
void ResampleRows(const TBitmap& source, TBitmap& dest, int channels, const TContributions& c) {
  const int sw = source.Width();
  const int dw = dest.Width();
  const int padded = sw + 2 * c.Pad + c.Taps;
  std::vector<int> index(padded);
  for (int p = 0; p < padded; ++p) index[p] = Mirror(p - c.Pad, sw);
  std::vector<int16_t> plane(static_cast<size_t>(padded) * channels);
  for (int r = 0; r < source.Height(); ++r) {
    const uint8_t* in = source.StorageRow(r);
    for (int ch = 0; ch < channels; ++ch) {
      int16_t* out = &plane[static_cast<size_t>(ch) * padded];
      for (int p = 0; p < padded; ++p) out[p] = in[index[p] * channels + ch];
    }
    uint8_t* out = dest.StorageRow(r);
    for (int x = 0; x < dw; ++x) {
      const int16_t* w = &c.Weights[static_cast<size_t>(x) * c.Taps];
      for (int ch = 0; ch < channels; ++ch) {
        const int sum = Dot(w, &plane[static_cast<size_t>(ch) * padded + c.First[x]], c.Taps);
        out[x * channels + ch] = ClampByte(sum / c.Total[x]);
      }
    }
  }
}

// Columns pass: `source` (already at the destination width) to `dest`.
void ResampleColumns(const TBitmap& source, TBitmap& dest, const TContributions& c) {
  const int sh = source.Height();
  const int bytes = dest.RowBytes();
  std::vector<int> sum(bytes);
  for (int r = 0; r < dest.Height(); ++r) {
    std::fill(sum.begin(), sum.end(), 0);
    const int16_t* w = &c.Weights[static_cast<size_t>(r) * c.Taps];
    for (int t = 0; t < c.Taps; ++t) {
      const int weight = w[t];
      if (weight == 0) continue;
      const uint8_t* in = source.StorageRow(Mirror(c.First[r] + t - c.Pad, sh));
      for (int b = 0; b < bytes; ++b) sum[b] += weight * in[b];
    }
    const int total = c.Total[r];
    uint8_t* out = dest.StorageRow(r);
    for (int b = 0; b < bytes; ++b) out[b] = ClampByte(sum[b] / total);
  }
}

TBitmap Nearest(const TBitmap& source, int width, int height) {
  const int step = source.BitsPerPixel() / 8;
  TBitmap dest(width, height, source.BitsPerPixel());
  std::vector<int> column(width);
  for (int i = 0; i < width; ++i)
    column[i] = static_cast<int>(std::floor(i * (static_cast<double>(source.Width()) / width)));
  for (int r = 0; r < height; ++r) {
    const int sr = static_cast<int>(std::floor(r * (static_cast<double>(source.Height()) / height)));
    const uint8_t* in = source.StorageRow(sr);
    uint8_t* out = dest.StorageRow(r);
    for (int i = 0; i < width; ++i)
      std::copy_n(in + column[i] * step, step, out + i * step);
  }
  return dest;
}

// The mask (top row first) brought to the new size by nearest neighbour.
std::vector<uint8_t> ResampleMask(const TBitmap& source, int width, int height) {
  std::vector<uint8_t> mask(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    const int sy = static_cast<int>(std::floor(y * (static_cast<double>(source.Height()) / height)));
    for (int x = 0; x < width; ++x) {
      const int sx = static_cast<int>(std::floor(x * (static_cast<double>(source.Width()) / width)));
      mask[static_cast<size_t>(y) * width + x] = source.Mask[static_cast<size_t>(sy) * source.Width() + sx];
    }
  }
  return mask;
}

}  // namespace

TBitmap ResampleBitmap(const TBitmap& source, int width, int height, TResampleFilter filter) {
  if (width <= 0 || height <= 0) throw ImageException("Resample: invalid size");
  if (source.Empty()) throw ImageException("Resample: empty picture");
  const TBitmap trueColour = source.BitsPerPixel() >= 24 ? TBitmap() : ConvertToTrueColour(source);
  const TBitmap& in = source.BitsPerPixel() >= 24 ? source : trueColour;
  const int channels = in.BitsPerPixel() / 8;

  TBitmap result;
  if (filter == rfNone) {
    result = Nearest(in, width, height);
  } else {
    TBitmap rows(width, in.Height(), in.BitsPerPixel());
    ResampleRows(in, rows, channels, Contributions(in.Width(), width, filter));
    result = TBitmap(width, height, in.BitsPerPixel());
    ResampleColumns(rows, result, Contributions(in.Height(), height, filter));
  }
  if (source.Transparent && source.Mask.size() == static_cast<size_t>(source.Width()) * source.Height()) {
    result.Mask = ResampleMask(source, width, height);
    result.Transparent = true;
  }
  return result;
}

}  // namespace cw
