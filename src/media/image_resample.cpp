#include "media/image_resample.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "common/rounding.h"
#include "media/image_error.h"
#include "media/resample_kernels.h"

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
  std::vector<uint64_t> Magic;   // ReciprocalOf(Total[i])
};

// `tapMultiple` rounds Taps up (the extra taps weigh 0) so that a pass can read
// whole vector blocks.
TContributions Contributions(int sourceSize, int destSize, TResampleFilter filter, int tapMultiple = 1) {
  const double support = filter == rfBSpline ? 2.0 : 3.0;
  double (*kernel)(double) = filter == rfBSpline ? BSpline : Lanczos3;
  const double s = (sourceSize == 1 || destSize == 1) ? static_cast<double>(destSize) / sourceSize
                                                      : static_cast<double>(destSize - 1) / (sourceSize - 1);
  const bool shrinking = s < 1;
  const double width = shrinking ? support / s : support;

  // The weights of every index over the window around its centre first; the
  // pass then reads each index from its first weight that is not 0, over as many
  // taps as the longest such run needs: zero weights at the window's ends (the
  // kernel's own zeros and tails rounded away) would only cost multiplications.
  const int window = static_cast<int>(std::floor(2 * width)) + 2;
  std::vector<int16_t> raw(static_cast<size_t>(destSize) * window, 0);
  std::vector<int> rawFirst(destSize), used(destSize, 1), total(destSize, 0);
  int longest = 1;
  for (int i = 0; i < destSize; ++i) {
    const double center = i / s;
    const int left = static_cast<int>(std::ceil(center - width));
    const int right = static_cast<int>(std::floor(center + width));
    int16_t* w = &raw[static_cast<size_t>(i) * window];
    for (int j = left; j <= right; ++j) {
      const double weight = shrinking ? kernel((center - j) * s) * s : kernel(center - j);
      const int whole = static_cast<int>(Round(256 * weight));
      w[j - left] = static_cast<int16_t>(whole);
      total[i] += whole;
    }
    rawFirst[i] = left;
    if (total[i] == 0) {
      // Shrinking by more than about 500 times rounds every weight to 0; take the
      // nearest source pixel rather than divide by zero.
      std::fill(w, w + window, 0);
      rawFirst[i] = static_cast<int>(Round(center));
      w[0] = 1;
      total[i] = 1;
    }
    int first = 0, last = window - 1;
    while (first < last && w[first] == 0) ++first;
    while (last > first && w[last] == 0) --last;
    rawFirst[i] += first;
    std::copy(w + first, w + last + 1, w);
    used[i] = last - first + 1;
    longest = std::max(longest, used[i]);
  }

  TContributions c;
  c.Taps = (longest + tapMultiple - 1) / tapMultiple * tapMultiple;
  c.Pad = static_cast<int>(std::ceil(width)) + 1;
  c.First.resize(destSize);
  c.Weights.assign(static_cast<size_t>(destSize) * c.Taps, 0);
  c.Total = std::move(total);
  for (int i = 0; i < destSize; ++i) {
    c.First[i] = rawFirst[i] + c.Pad;
    std::copy_n(&raw[static_cast<size_t>(i) * window], used[i], &c.Weights[static_cast<size_t>(i) * c.Taps]);
  }
  c.Magic.resize(destSize);
  for (int i = 0; i < destSize; ++i) c.Magic[i] = ReciprocalOf(c.Total[i]);
  return c;
}

// The rows pass reads its weights in blocks of this many taps.
constexpr int kTapBlock = 8;

// Dot product of the weights with one padded channel; `taps` is a multiple of
// kTapBlock. Integer sums, so the grouping does not change the result.
inline int Dot(const int16_t* w, const int16_t* v, int taps) {
#if defined(__SSE2__)
  __m128i acc = _mm_setzero_si128();
  for (int t = 0; t < taps; t += kTapBlock) {
    const __m128i weights = _mm_loadu_si128(reinterpret_cast<const __m128i*>(w + t));
    const __m128i values = _mm_loadu_si128(reinterpret_cast<const __m128i*>(v + t));
    acc = _mm_add_epi32(acc, _mm_madd_epi16(weights, values));
  }
  acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(1, 0, 3, 2)));
  acc = _mm_add_epi32(acc, _mm_shuffle_epi32(acc, _MM_SHUFFLE(2, 3, 0, 1)));
  return _mm_cvtsi128_si32(acc);
#else
  int sum = 0;
  for (int t = 0; t < taps; ++t) sum += w[t] * v[t];
  return sum;
#endif
}

// The weights of the last few passes, kept because a run resamples every
// picture between the same two sizes.
const TContributions& CachedContributions(int sourceSize, int destSize, TResampleFilter filter, int tapMultiple) {
  struct TEntry {
    int Source, Dest, Multiple;
    TResampleFilter Filter;
    TContributions Value;
  };
  thread_local std::vector<TEntry> cache;
  for (const TEntry& e : cache)
    if (e.Source == sourceSize && e.Dest == destSize && e.Filter == filter && e.Multiple == tapMultiple) return e.Value;
  if (cache.size() >= 4) cache.erase(cache.begin());
  cache.push_back(
      {sourceSize, destSize, tapMultiple, filter, Contributions(sourceSize, destSize, filter, tapMultiple)});
  return cache.back().Value;
}

// Rows pass: every storage row of `source` resampled to `dest` (same height).
// Taps must be a multiple of kTapBlock.
void ResampleRows(const TBitmap& source, TBitmap& dest, int channels, const TContributions& c, TResampleCode code) {
  const int sw = source.Width();
  const int dw = dest.Width();
  const int padded = sw + 2 * c.Pad + c.Taps;
  std::vector<int> index(padded);
  for (int p = 0; p < padded; ++p) index[p] = Mirror(p - c.Pad, sw);
  thread_local std::vector<int16_t> plane;
  plane.resize(static_cast<size_t>(padded) * channels);
  const size_t inBytes = static_cast<size_t>(sw) * channels;
  const size_t outBytes = static_cast<size_t>(dw) * channels;
  for (int r = 0; r < source.Height(); ++r) {
    const uint8_t* in = source.StorageRow(r);
    uint8_t* out = dest.StorageRow(r);
    // Screen content repeats rows; a row like the one before gives the same bytes.
    if (r > 0 && std::memcmp(in, source.StorageRow(r - 1), inBytes) == 0) {
      std::memcpy(out, dest.StorageRow(r - 1), outBytes);
      continue;
    }
    for (int ch = 0; ch < channels; ++ch) {
      int16_t* edge = &plane[static_cast<size_t>(ch) * padded];
      for (int p = 0; p < c.Pad; ++p) edge[p] = in[index[p] * channels + ch];
      for (int p = c.Pad + sw; p < padded; ++p) edge[p] = in[index[p] * channels + ch];
    }
    if (channels == 3) {
      // The common case in one sweep over the row.
      int16_t* blue = &plane[c.Pad];
      WidenChannels3(code, in, sw, blue, blue + padded, blue + 2 * padded);
    } else {
      for (int ch = 0; ch < channels; ++ch) {
        int16_t* widened = &plane[static_cast<size_t>(ch) * padded + c.Pad];
        for (int j = 0; j < sw; ++j) widened[j] = in[j * channels + ch];
      }
    }
    if (channels == 3) {
      const TPassWeights weights{dw, c.Taps, c.First.data(), c.Weights.data(), c.Total.data(), c.Magic.data()};
      ResampleRow3(code, weights, plane.data(), plane.data() + padded, plane.data() + 2 * padded, out);
      continue;
    }
    for (int x = 0; x < dw; ++x) {
      const int16_t* w = &c.Weights[static_cast<size_t>(x) * c.Taps];
      for (int ch = 0; ch < channels; ++ch) {
        const int sum = Dot(w, &plane[static_cast<size_t>(ch) * padded + c.First[x]], c.Taps);
        out[x * channels + ch] = ScaleToByte(sum, c.Total[x], c.Magic[x]);
      }
    }
  }
}

// Columns pass: `source` (already at the destination width) to `dest`.
void ResampleColumns(const TBitmap& source, TBitmap& dest, const TContributions& c, TResampleCode code) {
  const int sh = source.Height();
  std::vector<const uint8_t*> rows(c.Taps);
  for (int r = 0; r < dest.Height(); ++r) {
    for (int t = 0; t < c.Taps; ++t) rows[t] = source.StorageRow(Mirror(c.First[r] + t - c.Pad, sh));
    ResampleColumn(code, rows.data(), &c.Weights[static_cast<size_t>(r) * c.Taps], c.Taps, dest.RowBytes(), c.Total[r],
                   c.Magic[r], dest.StorageRow(r));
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
    for (int i = 0; i < width; ++i) std::copy_n(in + column[i] * step, step, out + i * step);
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

void ResampleBitmap(const TBitmap& source, int width, int height, TResampleFilter filter, TBitmap& result) {
  ResampleBitmap(source, width, height, filter, result, BestResampleCode());
}

void ResampleBitmap(const TBitmap& source, int width, int height, TResampleFilter filter, TBitmap& result,
                    TResampleCode code) {
  if (width <= 0 || height <= 0) throw ImageException("Resample: invalid size");
  if (source.Empty()) throw ImageException("Resample: empty picture");
  if (&source == &result) throw ImageException("Resample: source and result are the same picture");
  const TBitmap trueColour = source.BitsPerPixel() >= 24 ? TBitmap() : ConvertToTrueColour(source);
  const TBitmap& in = source.BitsPerPixel() >= 24 ? source : trueColour;
  const int channels = in.BitsPerPixel() / 8;

  if (filter == rfNone) {
    result = Nearest(in, width, height);
  } else {
    // The intermediate keeps its storage from one picture to the next.
    // The rows pass writes every pixel, the columns pass every byte of a row; its
    // input's row padding is read and must be zero.
    thread_local TBitmap rows;
    rows.ResetForOverwrite(width, in.Height(), in.BitsPerPixel());
    rows.ClearRowPadding();
    ResampleRows(in, rows, channels, CachedContributions(in.Width(), width, filter, kTapBlock), code);
    result.ResetForOverwrite(width, height, in.BitsPerPixel());
    ResampleColumns(rows, result, CachedContributions(in.Height(), height, filter, 1), code);
  }
  if (source.Transparent && source.Mask.size() == static_cast<size_t>(source.Width()) * source.Height()) {
    result.Mask = ResampleMask(source, width, height);
    result.Transparent = true;
  }
}

TBitmap ResampleBitmap(const TBitmap& source, int width, int height, TResampleFilter filter) {
  TBitmap result;
  ResampleBitmap(source, width, height, filter, result);
  return result;
}

}  // namespace cw
