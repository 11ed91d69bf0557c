// Whole-picture results of QuantizeBitmap pinned by checksums, so that rework of the
// octree, the lookups or the dither engines cannot change a single index or entry.
#include <gtest/gtest.h>

#include <cstdint>
#include <thread>
#include <vector>

#include "gif/gif_quantize.h"

using namespace cw;

namespace {

// A photo-like picture from integer arithmetic only (the same on every platform):
// gradients, soft-edged discs, dark bars and sensor-like noise.
TBitmap PhotoLikePicture(int width, int height) {
  TBitmap picture(width, height, 24);
  // A fixed seed and unsigned wrap-around modulo 2^32 give the same noise sequence on every
  // platform, which the checksums rely on.
  uint32_t seed = 2024;
  auto noise = [&seed] {
    seed = seed * 1664525u + 1013904223u;
    // Bits 24 to 31 taken modulo 13 give 0 to 12, so the noise runs from -6 to +6.
    return static_cast<int>((seed >> 24) % 13) - 6;
  };
  struct Disc {
    int x, y, r, red, green, blue;
  };
  // Discs are blended in list order, so where two overlap the later one is mixed over the earlier
  // result.
  const Disc discs[] = {{width / 4, height * 2 / 5, height / 5, 220, 180, 140},
                        {width * 7 / 10, height / 2, height / 4, 40, 90, 160},
                        {width / 2, height * 4 / 5, height / 8, 200, 60, 50}};
  auto clamp = [](int c) { return static_cast<uint8_t>(c < 0 ? 0 : (c > 255 ? 255 : c)); };
  for (int y = 0; y < height; ++y) {
    uint8_t* row = picture.ScanLine(y);
    for (int x = 0; x < width; ++x) {
      // For width 256, x*61/width runs from 0 to 60, so the wave is a sawtooth from -15 to 14 that
      // repeats twice across the picture.
      const int wave = (x * 61 / width) % 30 - 15;
      int r = 70 + 120 * y / height + wave;
      int g = 170 - 60 * y / height - wave / 2;
      int b = 200 - 140 * y / height + (y * 37 / height) % 20;
      for (const Disc& d : discs) {
        const int dx = x - d.x, dy = y - d.y, d2 = dx * dx + dy * dy, r2 = d.r * d.r;
        if (d2 < r2) {
          // Since d2 < r2, 90*d2/r2 stays below 90, so shade falls from 256 at the centre to no
          // less than 167 at the rim.
          const int shade = 256 - 90 * d2 / r2;  // darker towards the rim
          r = (r + d.red * shade / 256) / 2 + d.red / 4;
          g = (g + d.green * shade / 256) / 2 + d.green / 4;
          b = (b + d.blue * shade / 256) / 2 + d.blue / 4;
        }
      }
      // Tiles where (x/23 + y/31) % 7 equals 3 form diagonal bands darkened to three fifths, with
      // green lifted by 60 and red by 30.
      if ((x / 23 + y / 31) % 7 == 3) r = r * 3 / 5 + 30, g = g * 3 / 5 + 60, b = b * 3 / 5;
      // Bytes are written blue, green, red, and noise() is called three times per pixel in this
      // order; changing the order changes the picture and every checksum.
      row[3 * x + 0] = clamp(b + noise());
      row[3 * x + 1] = clamp(g + noise());
      row[3 * x + 2] = clamp(r + noise());
    }
  }
  return picture;
}

// FNV-1a over the indices, row by row from the top, then the colour table.
uint64_t Checksum(const TBitmap& indexed) {
  // The 64-bit FNV-1a offset basis and prime.
  uint64_t h = 14695981039346656037ull;
  auto add = [&h](uint8_t byte) { h = (h ^ byte) * 1099511628211ull; };
  // Only the first Width bytes of each row are hashed, so row padding never enters the sum.
  for (int y = 0; y < indexed.Height(); ++y)
    for (int x = 0; x < indexed.Width(); ++x) add(indexed.ScanLine(y)[x]);
  // The whole palette is hashed, black padding included, so a moved or changed entry shows even if
  // no pixel uses it.
  for (const TRGBQuad& e : indexed.Palette()) add(e.Red), add(e.Green), add(e.Blue);
  return h;
}

}  // namespace

TEST(QuantizeBitmapFixture, WholePictureResultsStayTheSame) {
  const TBitmap picture = PhotoLikePicture(256, 144);
  const struct {
    TColorReduction reduction;
    TDitherMode dither;
    int bits;
    uint64_t checksum;
  } cases[] = {
      {rmQuantizeWindows, dmFloydSteinberg, 8, 11963203714427378357ull},
      {rmQuantizeWindows, dmNearest, 8, 16082275179401129718ull},
      {rmQuantize, dmNearest, 8, 8399535485486663991ull},
      {rmQuantize, dmFloydSteinberg, 5, 6355619056163041585ull},
      {rmWindows256, dmStucki, 8, 15916856482149827456ull},
      {rmWindows20, dmFloydSteinberg, 8, 13227543729926505727ull},
      {rmNetscape, dmFloydSteinberg, 8, 15016809240775203560ull},
      {rmMonochrome, dmStucki, 8, 12347616690333458884ull},
  };
  for (const auto& c : cases) {
    const TBitmap result = QuantizeBitmap(picture, c.reduction, c.dither, nullptr, c.bits);
    EXPECT_EQ(Checksum(result), c.checksum) << "reduction " << c.reduction << ", dither " << c.dither;
  }
}

TEST(QuantizeBitmapFixture, ThreadsConvertingAtOnceGetTheSameResults) {
  // Lookups reuse working memory between frames; two threads at once must not share it.
  const TBitmap picture = PhotoLikePicture(256, 144);
  const TBitmap other = PhotoLikePicture(200, 120);
  // The expected sums come from the main thread alone, before any other thread runs.
  const uint64_t expected = Checksum(QuantizeBitmap(picture, rmQuantizeWindows, dmFloydSteinberg, nullptr, 8));
  const uint64_t expectedOther = Checksum(QuantizeBitmap(other, rmWindows256, dmFloydSteinberg, nullptr, 8));
  std::vector<uint64_t> first(8), second(8);
  // Each thread repeats its conversion eight times, so the two runs overlap many times with
  // different modes and sizes.
  std::thread a([&] {
    for (uint64_t& sum : first)
      sum = Checksum(QuantizeBitmap(picture, rmQuantizeWindows, dmFloydSteinberg, nullptr, 8));
  });
  std::thread b([&] {
    for (uint64_t& sum : second) sum = Checksum(QuantizeBitmap(other, rmWindows256, dmFloydSteinberg, nullptr, 8));
  });
  a.join();
  b.join();
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(first[i], expected) << i;
    EXPECT_EQ(second[i], expectedOther) << i;
  }
}
