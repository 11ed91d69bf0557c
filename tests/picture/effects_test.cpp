#include <gtest/gtest.h>

#include <thread>

#include "picture/effects.h"
#include "picture/fast_resize.h"
#include "picture/noise_source.h"

using namespace cw;

namespace {

TBitmap Filled(int width, int height, int bits, TRGBQuad colour) {
  TBitmap b(width, height, bits);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, colour);
  return b;
}

TRGBQuad Grey(int v) { return MakeRGBQuad(v, v, v); }

// Every pixel of the picture, for comparing with a single colour.
std::vector<TRGBQuad> Pixels(const TBitmap& b) {
  std::vector<TRGBQuad> out;
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) out.push_back(b.Pixel(x, y));
  return out;
}

// A one-pixel picture through either route.
TRGBQuad ThroughPreview(TRGBQuad in, const std::string& effect) {
  TBitmap b = Filled(1, 1, 32, in);
  ApplyEffect(b, effect);
  return b.Pixel(0, 0);
}

TRGBQuad ThroughWorkImage(TRGBQuad in, const std::string& effect) {
  TImageView view;
  view.IO.Bitmap() = Filled(1, 1, 24, in);
  ApplyWorkImageEffect(view, effect);
  return view.IO.Bitmap().Pixel(0, 0);
}

}  // namespace

// The preview's black bars under each effect, on both depths.
TEST(Effects, BlackBarsUnderEveryEffect) {
  const struct {
    const char* effect;
    int level;
  } cases[] = {{"None", 0},     {"Invert", 255},    {"Emboss", 127},  {"Red", 0},  {"Green", 0},   {"Blue", 0},
               {"Brighten", 0}, {"Black/White", 0}, {"GrayScale", 0}, {"Blur", 0}, {"Sharpen", 0}, {"none", 0}};
  for (int bits : {24, 32}) {
    for (const auto& c : cases) {
      TBitmap bars = Filled(5, 3, bits, Grey(0));
      ApplyEffect(bars, c.effect);
      for (const TRGBQuad& p : Pixels(bars)) ASSERT_EQ(p, Grey(c.level)) << c.effect << " at " << bits;
    }
  }
}

TEST(Effects, NoiseSpecklesBarsWithOneOffsetPerPixel) {
  SeedNoise(12345);
  TBitmap bars = Filled(64, 16, 32, Grey(0));
  ApplyEffect(bars, "Noise");
  int lit = 0;
  for (const TRGBQuad& p : Pixels(bars)) {
    EXPECT_LE(p.Red, 24);
    EXPECT_EQ(p.Red, p.Green);
    EXPECT_EQ(p.Red, p.Blue);
    lit += p.Red > 0;
  }
  EXPECT_GT(lit, 300);  // about half of 1024 draws are positive

  TBitmap mid = Filled(64, 16, 24, MakeRGBQuad(100, 50, 30));
  ApplyEffect(mid, "Noise");
  for (const TRGBQuad& p : Pixels(mid)) {
    const int n = p.Red - 100;
    EXPECT_GE(n, -25);
    EXPECT_LE(n, 24);
    EXPECT_EQ(p.Green, 50 + n);
    EXPECT_EQ(p.Blue, 30 + n);
  }
}

TEST(Effects, NoiseDrawsTheWholeRangeFromTwoThreads) {
  SeedNoise(7);
  std::vector<int> a(20000), b(20000);
  std::thread other([&] { DrawNoise(a.data(), static_cast<int>(a.size())); });
  DrawNoise(b.data(), static_cast<int>(b.size()));
  other.join();
  a.insert(a.end(), b.begin(), b.end());
  EXPECT_EQ(*std::min_element(a.begin(), a.end()), -25);
  EXPECT_EQ(*std::max_element(a.begin(), a.end()), 24);
}

TEST(Effects, UniformPictureUnderBlurSharpenEmboss) {
  const struct {
    const char* effect;
    int level;
  } cases[] = {{"Blur", 90}, {"Sharpen", 90}, {"Emboss", 127}};
  for (const auto& c : cases) {
    TBitmap b = Filled(7, 6, 24, Grey(90));
    ApplyEffect(b, c.effect);
    for (const TRGBQuad& p : Pixels(b)) ASSERT_EQ(p, Grey(c.level)) << c.effect;
    TImageView view;
    view.IO.Bitmap() = Filled(7, 6, 24, Grey(90));
    ApplyWorkImageEffect(view, c.effect);
    for (const TRGBQuad& p : Pixels(view.IO.Bitmap())) ASSERT_EQ(p, Grey(c.level)) << c.effect;
  }
}

TEST(Effects, PerPixelValuesOnBothRoutes) {
  const struct {
    const char* effect;
    TRGBQuad in, preview, work;
  } cases[] = {
      {"GrayScale", Grey(3), Grey(2), Grey(3)},
      {"GrayScale", Grey(254), Grey(255), Grey(254)},
      {"GrayScale", Grey(128), Grey(128), Grey(128)},
      {"GrayScale", MakeRGBQuad(255, 0, 0), Grey(84), Grey(53)},
      {"GrayScale", Grey(255), Grey(255), Grey(255)},
      {"Brighten", MakeRGBQuad(0, 128, 200), MakeRGBQuad(0, 191, 243), MakeRGBQuad(0, 191, 243)},
      {"Brighten", Grey(255), Grey(255), Grey(255)},
      {"Invert", MakeRGBQuad(0, 100, 255), MakeRGBQuad(255, 155, 0), MakeRGBQuad(255, 155, 0)},
      {"Red", MakeRGBQuad(10, 20, 30), MakeRGBQuad(10, 0, 0), MakeRGBQuad(10, 0, 0)},
      {"Green", MakeRGBQuad(10, 20, 30), MakeRGBQuad(0, 20, 0), MakeRGBQuad(0, 20, 0)},
      {"Blue", MakeRGBQuad(10, 20, 30), MakeRGBQuad(0, 0, 30), MakeRGBQuad(0, 0, 30)},
      {"Black/White", Grey(128), Grey(255), Grey(255)},
      {"Black/White", Grey(127), Grey(0), Grey(0)},
      {"Black/White", MakeRGBQuad(0, 255, 0), Grey(255), Grey(255)},  // 150*255 > 32512
      {"Black/White", MakeRGBQuad(255, 0, 255), Grey(0), Grey(0)},    // 106*255 < 32512
  };
  for (const auto& c : cases) {
    EXPECT_EQ(ThroughPreview(c.in, c.effect), c.preview) << c.effect << " " << int(c.in.Red);
    EXPECT_EQ(ThroughWorkImage(c.in, c.effect), c.work) << c.effect << " " << int(c.in.Red);
  }
}

TEST(Effects, BlackWhiteGivesAnEightBitTwoColourPicture) {
  TBitmap b = Filled(4, 2, 32, Grey(200));
  b.SetPixel(1, 1, Grey(20));
  ApplyEffect(b, "Black/White");
  ASSERT_EQ(b.BitsPerPixel(), 8);
  EXPECT_EQ(b.Width(), 4);
  EXPECT_EQ(b.Height(), 2);
  EXPECT_EQ(b.Pixel(1, 1), Grey(0));
  EXPECT_EQ(b.Pixel(0, 0), Grey(255));
}

TEST(Effects, EmbossRunsLeftToRightOnUnchangedRightNeighbours) {
  TBitmap b(3, 1, 24);
  b.SetPixel(0, 0, Grey(10));
  b.SetPixel(1, 0, Grey(50));
  b.SetPixel(2, 0, Grey(200));
  ApplyEffect(b, "Emboss");
  EXPECT_EQ(Pixels(b), (std::vector<TRGBQuad>{Grey(147), Grey(202), Grey(127)}));
}

// A 1x2 picture: the bottom row (storage row 0) is processed first and the top
// row then reads its new value.
TEST(Effects, InPlacePassesStartAtTheBottomRow) {
  const struct {
    const char* effect;
    int bottom, top, newBottom, newTop;
  } cases[] = {
      // (8*100 - 2*40)/6 = 120, then (8*40 - 2*120)/6 = 13.
      {"Sharpen", 100, 40, 120, 13},
      // Three passes of (2 below + 2 above)/4: (100, 150), (125, 137), (131, 134).
      {"Blur", 0, 200, 131, 134},
      // (80 - 400)/6 is below 0; (1600 - 0)/6 is above 255.
      {"Sharpen", 10, 200, 0, 255},
  };
  for (const auto& c : cases) {
    TBitmap b(1, 2, 24);
    b.SetPixel(0, 1, Grey(c.bottom));  // picture row 1 is the bottom row
    b.SetPixel(0, 0, Grey(c.top));
    ApplyEffect(b, c.effect);
    EXPECT_EQ(b.Pixel(0, 1), Grey(c.newBottom)) << c.effect;
    EXPECT_EQ(b.Pixel(0, 0), Grey(c.newTop)) << c.effect;
  }
}

// A 9x7 field of 40 with a dark and two bright pixels: each pixel reads its four
// diagonal neighbours at the pass distance (1, 2, 3 for Blur, 1 for Sharpen),
// in place from the bottom row, coordinates clamped at the edges. Expected values
// worked out from those rules; rows in storage order (bottom first).
TEST(Effects, BlurAndSharpenReadDiagonalNeighboursAtThePassDistance) {
  constexpr int kWidth = 9, kHeight = 7;
  const auto field = [] {
    TBitmap b(kWidth, kHeight, 24);
    for (int r = 0; r < kHeight; ++r)
      for (int x = 0; x < kWidth; ++x) std::fill_n(b.StorageRow(r) + 3 * x, 3, uint8_t(40));
    std::fill_n(b.StorageRow(3) + 3 * 4, 3, uint8_t(250));
    std::fill_n(b.StorageRow(1) + 3 * 1, 3, uint8_t(0));
    std::fill_n(b.StorageRow(5) + 3 * 7, 3, uint8_t(200));
    return b;
  };
  const struct {
    const char* effect;
    std::vector<int> rows;
  } cases[] = {
      {"Blur", {43, 41, 46, 41, 46, 42, 41, 42, 42,  //
                41, 42, 42, 42, 43, 44, 44, 45, 45,  //
                41, 43, 42, 42, 42, 43, 42, 44, 43,  //
                41, 43, 42, 42, 42, 44, 43, 45, 44,  //
                41, 41, 42, 42, 43, 43, 44, 45, 45,  //
                41, 41, 41, 42, 43, 43, 43, 44, 44,  //
                41, 42, 42, 42, 44, 44, 44, 44, 45}},
      {"Sharpen", {46, 39, 46, 39, 40,  40, 40, 40,  40,  //
                   39, 0,  40, 39, 40,  40, 40, 40,  40,  //
                   46, 40, 46, 5,  40,  5,  40, 40,  40,  //
                   39, 38, 45, 39, 255, 40, 45, 40,  40,  //
                   40, 39, 40, 3,  40,  3,  13, 39,  13,  //
                   40, 40, 46, 40, 52,  44, 46, 255, 44,  //
                   40, 39, 40, 37, 39,  37, 4,  44,  2}},
  };
  for (const auto& c : cases) {
    for (int bits : {24, 32}) {
      TBitmap preview = field();
      if (bits == 32) preview = ConvertToTrueColour(preview, 32);
      ApplyEffect(preview, c.effect);
      TImageView view;
      view.IO.Bitmap() = field();
      ApplyWorkImageEffect(view, c.effect);
      for (const TBitmap* b : {&preview, &view.IO.Bitmap()}) {
        std::vector<int> rows;
        for (int r = 0; r < kHeight; ++r)
          for (int x = 0; x < kWidth; ++x) rows.push_back(b->StorageRow(r)[b->BitsPerPixel() / 8 * x]);
        EXPECT_EQ(rows, c.rows) << c.effect << " " << bits;
      }
    }
  }
}

TEST(FastResize, HalvesARowInFixedPoint) {
  TBitmap row(4, 1, 24);
  const int levels[] = {0, 100, 200, 255};
  for (int x = 0; x < 4; ++x) row.SetPixel(x, 0, Grey(levels[x]));
  const TBitmap out = FastResize(row, 2, 1);
  ASSERT_EQ(out.BitsPerPixel(), 24);
  EXPECT_EQ(Pixels(out), (std::vector<TRGBQuad>{Grey(0), Grey(150)}));
}

TEST(FastResize, BlendsRowsFromTheBottomAndKeepsDepth) {
  // Storage rows 0 and 1 (bottom first) of 0 and 200; 2 -> 4 rows with stepY 16384.
  TBitmap b(1, 2, 32);
  b.SetPixel(0, 1, Grey(0));
  b.SetPixel(0, 0, Grey(200));
  const TBitmap out = FastResize(b, 1, 4);
  ASSERT_EQ(out.BitsPerPixel(), 32);
  std::vector<int> bottomUp;
  for (int r = 0; r < 4; ++r) bottomUp.push_back(out.StorageRow(r)[0]);
  EXPECT_EQ(bottomUp, (std::vector<int>{0, 50, 100, 150}));
  EXPECT_TRUE(FastResize(b, 0, 4).Empty());
}

// The filter list's entries: Smooth (0) is the B-spline, Sharpen (1) Lanczos 3,
// Sawtooth (2) none; a 2 -> 3 row tells them apart (hand-checked in the resample
// tests).
TEST(ResampleWorkImage, ListEntriesSelectTheirFilters) {
  const struct {
    int entry;
    std::vector<int> row;
  } cases[] = {{0, {85, 132, 212}}, {1, {0, 92, 255}}, {2, {0, 0, 255}}};
  for (const auto& c : cases) {
    TImageView view;
    TBitmap b(2, 1, 24);
    b.SetPixel(0, 0, Grey(0));
    b.SetPixel(1, 0, Grey(255));
    view.IO.Bitmap() = b;
    ResampleWorkImage(view, 3, 1, c.entry);
    std::vector<int> row;
    for (int x = 0; x < 3; ++x) row.push_back(view.IO.Bitmap().Pixel(x, 0).Red);
    EXPECT_EQ(row, c.row) << c.entry;
  }
}

TEST(ResampleWorkImage, SawtoothDoublesAndSameSizeIsUntouched) {
  TImageView view;
  TBitmap b(2, 2, 24);
  b.SetPixel(0, 0, Grey(10));
  b.SetPixel(1, 0, Grey(20));
  b.SetPixel(0, 1, Grey(30));
  b.SetPixel(1, 1, Grey(40));
  view.IO.Bitmap() = b;
  ResampleWorkImage(view, 2, 2, 0);  // B-spline would blur: unchanged size means untouched
  EXPECT_EQ(Pixels(view.IO.Bitmap()), Pixels(b));
  ResampleWorkImage(view, 4, 4, 2);
  const TBitmap& out = view.IO.Bitmap();
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(out.Pixel(x, y), b.Pixel(x / 2, y / 2)) << x << "," << y;
}
