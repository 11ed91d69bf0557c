#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>

#include "common/rounding.h"

#include "media/image_error.h"
#include "media/image_resample.h"

using namespace cw;

namespace {

// A grey picture from levels in storage order (bottom row first).
TBitmap GreyPicture(int width, int height, std::initializer_list<int> levels) {
  TBitmap b(width, height, 24);
  auto it = levels.begin();
  for (int r = 0; r < height; ++r)
    for (int x = 0; x < width; ++x, ++it) {
      uint8_t* p = b.StorageRow(r) + 3 * x;
      p[0] = p[1] = p[2] = static_cast<uint8_t>(*it);
    }
  return b;
}

std::vector<int> Levels(const TBitmap& b) {
  std::vector<int> out;
  for (int r = 0; r < b.Height(); ++r)
    for (int x = 0; x < b.Width(); ++x) out.push_back(b.StorageRow(r)[b.BitsPerPixel() / 8 * x]);
  return out;
}

}  // namespace

// Weights worked out by hand from the kernels, with round(256 w), mirrored edges
// and truncating division by the weight sum.
TEST(Resample, HandCheckedEnlargements) {
  const struct {
    TResampleFilter filter;
    std::vector<int> expected;
  } cases[] = {
      // B-spline 2 -> 3: weights 43/171/43 at whole positions, 5/123/123/5 between.
      {rfBSpline, {85, 132, 212}},
      // Lanczos-3 2 -> 3: 6, -35, 156, 156, -35, 6 around the middle (sum 254).
      {rfLanczos3, {0, 92, 255}},
      {rfNone, {0, 0, 255}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Levels(ResampleBitmap(GreyPicture(2, 1, {0, 255}), 3, 1, c.filter)), c.expected) << c.filter;
    // The column pass uses the same weights (bottom row first).
    EXPECT_EQ(Levels(ResampleBitmap(GreyPicture(1, 2, {0, 255}), 1, 3, c.filter)), c.expected) << c.filter;
  }
}

TEST(Resample, TwoDimensionalHandCheckedCase) {
  // 2x2 -> 3x3 B-spline. Rows first: bottom (0, 255) -> (85, 132, 212), top stays
  // 255; then each column from its two 8-bit values.
  const TBitmap out = ResampleBitmap(GreyPicture(2, 2, {0, 255, 255, 255}), 3, 3, rfBSpline);
  EXPECT_EQ(Levels(out), (std::vector<int>{141, 173, 226, 173, 195, 234, 226, 234, 247}));
}

TEST(Resample, SawtoothRepeatsEachPixelInABlock) {
  const TBitmap out = ResampleBitmap(GreyPicture(2, 2, {10, 20, 30, 40}), 4, 4, rfNone);
  EXPECT_EQ(Levels(out), (std::vector<int>{10, 10, 20, 20, 10, 10, 20, 20, 30, 30, 40, 40, 30, 30, 40, 40}));
}

// Shrinking widens the kernel by 1/s (s = (3 - 1) / (7 - 1) and (2 - 1) / (3 - 1)):
// 3 -> 2 with the B-spline weighs 85, 61, 21, 3 at distances 0 to 3 (mirrored at the
// ends), giving (0*85 + 2*90*61 + 2*255*21 + 2*255*3) / 255 = 91; an unwidened
// kernel would give 30. The others from the same rules.
TEST(Resample, ShrinkingWidensTheKernel) {
  const struct {
    TResampleFilter filter;
    std::vector<int> source, expected;
  } cases[] = {
      {rfBSpline, {0, 90, 255}, {91, 176}},
      {rfLanczos3, {0, 90, 255}, {20, 229}},
      {rfBSpline, {0, 90, 255, 30, 200, 10, 120}, {107, 116, 95}},
      {rfLanczos3, {0, 90, 255, 30, 200, 10, 120}, {96, 131, 79}},
  };
  for (const auto& c : cases) {
    const int n = static_cast<int>(c.source.size()), m = static_cast<int>(c.expected.size());
    TBitmap row(n, 1, 24), column(1, n, 24);
    for (int i = 0; i < n; ++i) {
      std::fill_n(row.StorageRow(0) + 3 * i, 3, uint8_t(c.source[i]));
      std::fill_n(column.StorageRow(i), 3, uint8_t(c.source[i]));
    }
    EXPECT_EQ(Levels(ResampleBitmap(row, m, 1, c.filter)), c.expected) << c.filter << " " << n;
    EXPECT_EQ(Levels(ResampleBitmap(column, 1, m, c.filter)), c.expected) << c.filter << " " << n;
  }
}

TEST(Resample, ShrinkingKeepsAUniformPictureAndSurvivesExtremeRatios) {
  TBitmap flat(640, 3, 32);
  for (int r = 0; r < 3; ++r)
    for (int x = 0; x < 640; ++x) flat.StorageRow(r)[4 * x] = 77;
  for (TResampleFilter f : {rfBSpline, rfLanczos3}) {
    for (int width : {160, 7, 1}) {
      const TBitmap out = ResampleBitmap(flat, width, 1, f);
      EXPECT_EQ(out.BitsPerPixel(), 32);
      for (int level : Levels(out)) EXPECT_EQ(level, 77) << f << " " << width;
    }
  }
}

TEST(Resample, RejectsAnEmptyTarget) {
  EXPECT_THROW(ResampleBitmap(GreyPicture(1, 1, {5}), 0, 3, rfBSpline), ImageException);
}

namespace {

// The resampling rules computed the plain way, in doubles and one division per
// value, as the oracle for the fast passes.
double Kernel(TResampleFilter filter, double x) {
  const double a = std::abs(x);
  if (filter == rfBSpline)
    return a < 1 ? 0.5 * a * a * a - a * a + 2.0 / 3.0 : a < 2 ? (2 - a) * (2 - a) * (2 - a) / 6 : 0;
  const auto sinc = [](double v) { return v == 0 ? 1.0 : std::sin(M_PI * v) / (M_PI * v); };
  return a < 3 ? sinc(x) * sinc(x / 3) : 0;
}

// One value of a pass: `at(j)` reads source index j (already mirrored and clamped).
template <class TAt>
uint8_t PlainValue(int i, int sourceSize, int destSize, TResampleFilter filter, TAt at) {
  const double s =
      (sourceSize == 1 || destSize == 1) ? double(destSize) / sourceSize : double(destSize - 1) / (sourceSize - 1);
  const double width = (filter == rfBSpline ? 2.0 : 3.0) / std::min(s, 1.0);
  const double center = i / s;
  long sum = 0, total = 0;
  for (int j = int(std::ceil(center - width)); j <= int(std::floor(center + width)); ++j) {
    const double weight = s < 1 ? Kernel(filter, (center - j) * s) * s : Kernel(filter, center - j);
    const long whole = Round(256 * weight);
    int k = j < 0 ? -j : j;
    if (k >= sourceSize) k = 2 * sourceSize - 1 - k;
    sum += whole * at(std::clamp(k, 0, sourceSize - 1));
    total += whole;
  }
  if (total == 0) return at(std::clamp(int(Round(center)), 0, sourceSize - 1));
  return static_cast<uint8_t>(std::clamp<long>(sum / total, 0, 255));
}

TBitmap PlainResample(const TBitmap& source, int width, int height, TResampleFilter filter) {
  const int step = source.BitsPerPixel() / 8;
  TBitmap rows(width, source.Height(), source.BitsPerPixel());
  for (int r = 0; r < source.Height(); ++r)
    for (int x = 0; x < width; ++x)
      for (int ch = 0; ch < step; ++ch)
        rows.StorageRow(r)[x * step + ch] =
            PlainValue(x, source.Width(), width, filter, [&](int j) { return source.StorageRow(r)[j * step + ch]; });
  TBitmap out(width, height, source.BitsPerPixel());
  for (int r = 0; r < height; ++r)
    for (int b = 0; b < width * step; ++b)
      out.StorageRow(r)[b] =
          PlainValue(r, source.Height(), height, filter, [&](int j) { return rows.StorageRow(j)[b]; });
  return out;
}

}  // namespace

// Every variant of the inner loops the processor runs (plain C++, SSE2, AVX2)
// against the reference; the sizes give row lengths off the vector widths, single
// rows and columns, and a shrink wide enough for long runs of weights.
TEST(Resample, FastPassesGiveThePlainResult) {
  struct TCase {
    int sw, sh, dw, dh, bits;
    bool repeatedRows = false;  // as on screen content, and rows differing only in their last byte
  };
  const TCase kCases[] = {
      {333, 97, 80, 23, 24},   // shrinking by about 4, as 1080p to 480 wide
      {160, 40, 120, 30, 24},  // shrinking by 3/4, as 640 to 480 wide: zero weights at the window's ends
      {64, 48, 150, 113, 24},  // enlarging
      {61, 40, 60, 41, 32},    // nearly the same size, four channels
      {1, 9, 5, 2, 24},           {17, 1, 4, 1, 32},
      {203, 77, 47, 150, 24},  // 141-byte rows: a tail after the 16-byte blocks
      {700, 300, 5, 7, 24},    // shrinking by 100 and more: hundreds of taps
      {9, 700, 31, 3, 32},        {333, 97, 80, 23, 24, true},
      {61, 40, 60, 41, 32, true},
  };
  uint32_t seed = 12345;
  TBitmap fast(800, 800, 32);
  std::memset(fast.Bits(), 0xA5, fast.BitsSize());
  for (const TCase& c : kCases) {
    TBitmap source(c.sw, c.sh, c.bits);
    for (int r = 0; r < c.sh; ++r)
      for (int b = 0; b < c.sw * c.bits / 8; ++b) {
        seed = seed * 1103515245u + 12345u;
        // Ramps, hard edges and noise, so that weights of both signs matter.
        const int ramp = (b * 7 + r * 3) % 196;
        const int edge = (b / 9 + r / 5) % 2 ? 55 : 0;
        source.StorageRow(r)[b] = static_cast<uint8_t>(ramp + edge + int(seed >> 30));
      }
    const size_t rowBytes = size_t(c.sw) * c.bits / 8;
    for (int r = 1; c.repeatedRows && r < c.sh; ++r) {
      if (r % 3 == 0) continue;
      std::memcpy(source.StorageRow(r), source.StorageRow(r - 1), rowBytes);
      if (r % 6 == 2) source.StorageRow(r)[rowBytes - 1] ^= 0x40;
    }
    for (TResampleFilter filter : {rfBSpline, rfLanczos3}) {
      const TBitmap plain = PlainResample(source, c.dw, c.dh, filter);
      for (TResampleCode code : {rcScalar, rcSse2, rcAvx2}) {
        if (code > BestResampleCode()) continue;
        // Storage left over from the previous case's result: every byte is
        // written, and the row padding is zero.
        ResampleBitmap(source, c.dw, c.dh, filter, fast, code);
        ASSERT_EQ(fast.RowBytes(), plain.RowBytes());
        for (int r = 0; r < c.dh; ++r)
          ASSERT_EQ(0, std::memcmp(fast.StorageRow(r), plain.StorageRow(r), size_t(plain.RowBytes())))
              << c.sw << "x" << c.sh << " to " << c.dw << "x" << c.dh << " filter " << filter << " code " << code
              << " row " << r;
      }
    }
  }
}
