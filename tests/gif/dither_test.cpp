// Dither engines: the serpentine walk and where each engine sends the error.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <memory>
#include <random>

#include "gif/gif_dither.h"
#include "gif/gif_palettes.h"
#include "gif/gif_quantize.h"
#include "gif/gif_slow_lookup.h"

using namespace cw;

namespace {

TRGBQuad Rgb(int r, int g, int b) { return MakeRGBQuad(uint8_t(r), uint8_t(g), uint8_t(b)); }

const TDitherMode kAllModes[] = {dmNearest, dmFloydSteinberg, dmStucki, dmSierra, dmJaJuNI, dmSteveArche, dmBurkes};

// Answers every colour with itself (no error), except a colour with red >= 250,
// which it answers with black: the error of that one pixel is its whole value.
// Remembers the red value it was asked last.
class TProbeLookup final : public TColorLookup {
 public:
  TProbeLookup() : TColorLookup(1) {}
  int Lookup(int red, int green, int blue, TRGBQuad& chosen) override {
    LastRed = red;
    chosen = red >= 250 ? Rgb(0, 0, 0) : Rgb(red, green, blue);
    return 0;
  }
  int LastRed = -1;
};

// Drives an engine over a width x height grey picture that is black except for a
// 255 at (sourceX, sourceY); answers the red value the lookup saw at each pixel
// and, in `order`, the columns in the order visited.
std::vector<std::vector<int>> Walk(TDitherMode mode, int width, int height, int sourceX, int sourceY,
                                   std::vector<std::vector<int>>* order = nullptr) {
  TProbeLookup lookup;
  const auto engine = CreateDitherEngine(mode, width, lookup);
  std::vector<std::vector<int>> seen(height, std::vector<int>(width, -1));
  TRGBQuad chosen;
  for (int y = 0; y < height; ++y) {
    if (order) order->emplace_back();
    while (engine->Column() >= 0 && engine->Column() < width) {
      const int x = engine->Column();
      const int v = (x == sourceX && y == sourceY) ? 255 : 0;
      engine->Dither(v, v, v, chosen);
      seen[y][x] = lookup.LastRed;
      if (order) order->back().push_back(x);
    }
    engine->NextLine();
  }
  return seen;
}

}  // namespace

TEST(DitherEngine, WalksRowsInAlternatingDirections) {
  for (TDitherMode mode : kAllModes) {
    std::vector<std::vector<int>> order;
    Walk(mode, 4, 3, -1, -1, &order);
    const std::vector<std::vector<int>> expected = {{0, 1, 2, 3}, {3, 2, 1, 0}, {0, 1, 2, 3}};
    EXPECT_EQ(order, expected) << mode;
  }
}

// Error 255 at one pixel: every pixel it reaches sees round(255 * weight / divisor)
// (truncated after adding half the divisor), "ahead" following the row's direction.
TEST(DitherEngine, MatricesSendTheErrorWhereTheyShould) {
  struct Case {
    TDitherMode mode;
    int divisor;
    // Weights by rows below the pixel (0 = its own row) and columns -3..+3 relative to
    // it, +1 being the next pixel in the direction of travel.
    std::vector<std::array<int, 7>> weights;
  };
  const Case cases[] = {
      {dmFloydSteinberg, 16, {{0, 0, 0, 0, 7, 0, 0}, {0, 0, 3, 5, 1, 0, 0}}},
      {dmStucki, 42, {{0, 0, 0, 0, 8, 4, 0}, {0, 2, 4, 8, 4, 2, 0}, {0, 1, 2, 4, 2, 1, 0}}},
      {dmSierra, 32, {{0, 0, 0, 0, 5, 3, 0}, {0, 2, 4, 5, 4, 2, 0}, {0, 0, 2, 3, 2, 0, 0}}},
      {dmJaJuNI, 48, {{0, 0, 0, 0, 7, 5, 0}, {0, 3, 5, 7, 5, 3, 0}, {0, 1, 3, 5, 3, 1, 0}}},
      {dmBurkes, 32, {{0, 0, 0, 0, 8, 4, 0}, {0, 2, 4, 8, 4, 2, 0}}},
      {dmSteveArche,
       200,
       {{0, 0, 0, 0, 0, 32, 0}, {12, 0, 26, 0, 30, 0, 16}, {0, 12, 0, 26, 0, 12, 0}, {5, 0, 12, 0, 12, 0, 5}}},
  };
  const int width = 11, height = 6;
  for (const Case& c : cases) {
    // Row 0 runs left to right, row 1 right to left. Next to the row ends the error
    // meant for columns outside the picture is dropped: it reaches no other pixel.
    for (int sourceX : {0, 1, 5, 9, 10})
      for (int sourceY : {0, 1}) {
        const int direction = sourceY % 2 == 0 ? 1 : -1;
        const auto seen = Walk(c.mode, width, height, sourceX, sourceY);
        for (int y = 0; y < height; ++y) {
          for (int x = 0; x < width; ++x) {
            if (x == sourceX && y == sourceY) continue;
            const int below = y - sourceY, ahead = (x - sourceX) * direction;
            int weight = 0;
            if (below >= 0 && below < static_cast<int>(c.weights.size()) && ahead >= -3 && ahead <= 3)
              weight = c.weights[below][ahead + 3];
            EXPECT_EQ(seen[y][x], (255 * weight + c.divisor / 2) / c.divisor)
                << c.mode << " source " << sourceX << "," << sourceY << " at " << x << "," << y;
          }
        }
      }
  }
}

TEST(DitherEngine, PaletteColoursDitherToTheirNearestIndices) {
  std::mt19937 random(3);
  struct Case {
    TColorReduction reduction;
    TPaletteEntries palette;
  };
  const Case cases[] = {{rmNetscape, NetscapePalette()},
                        {rmWindows20, DefaultSystemPalette()},
                        {rmWindows256, HalftonePalette()},
                        {rmGrayScale, GrayScalePalette()}};
  for (const Case& c : cases) {
    TBitmap picture(23, 17, 24);
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) picture.SetPixel(x, y, c.palette[random() % c.palette.size()]);
    const TBitmap nearest = QuantizeBitmap(picture, c.reduction, dmNearest, nullptr, 8);
    for (TDitherMode mode : kAllModes) {
      const TBitmap dithered = QuantizeBitmap(picture, c.reduction, mode, nullptr, 8);
      EXPECT_TRUE(std::equal(nearest.Bits(), nearest.Bits() + nearest.BitsSize(), dithered.Bits()))
          << c.reduction << " " << mode;
    }
  }
}

// Palette black, grey 103, white; every pixel grey 60. Worked by hand in sixteenths:
// row 0 (left to right): 60 -> 103 (e -43), 60 + (-301 + 8) / 16 = 42 -> 0 (e 42),
//   60 + (294 + 8) / 16 = 78 -> 103 (e -25); owed below: -89, 92, -83.
// row 1 (right to left): 60 + (-83 + 8) / 16 = 56 -> 103 (e -47),
//   60 + (92 - 329 + 8) / 16 = 46 -> 0 (e 46), 60 + (-89 + 322 + 8) / 16 = 75 -> 103.
TEST(FloydSteinberg, HandWorkedPicture) {
  const TPaletteEntries palette = {Rgb(0, 0, 0), Rgb(103, 103, 103), Rgb(255, 255, 255)};
  TBitmap picture(3, 2, 24);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) picture.SetPixel(x, y, Rgb(60, 60, 60));
  const TBitmap result = QuantizeBitmap(picture, rmPalette, dmFloydSteinberg, &palette, 8);
  const int expected[2][3] = {{1, 0, 1}, {1, 0, 1}};
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x) EXPECT_EQ(result.PixelIndex(x, y), expected[y][x]) << x << "," << y;
}

// Carried sums are rounded by adding 8 and dividing with truncation toward zero.
// Palette black and grey 40 (grey 20 is a tie and goes to black); the first pixel 30
// becomes 40 with error -10.
TEST(FloydSteinberg, RoundsTowardZeroAfterAddingHalf) {
  const TPaletteEntries palette = {Rgb(0, 0, 0), Rgb(40, 40, 40)};
  // Beside it: 24 + (-70 + 8) / 16 = 24 - 3 = 21 -> grey (flooring would give 20 -> black).
  TBitmap row(2, 1, 24);
  row.SetPixel(0, 0, Rgb(30, 30, 30));
  row.SetPixel(1, 0, Rgb(24, 24, 24));
  EXPECT_EQ(QuantizeBitmap(row, rmPalette, dmFloydSteinberg, &palette, 8).PixelIndex(1, 0), 1);
  // Below it: 23 + (-50 + 8) / 16 = 23 - 2 = 21 -> grey (without the 8: 20 -> black).
  TBitmap column(1, 2, 24);
  column.SetPixel(0, 0, Rgb(30, 30, 30));
  column.SetPixel(0, 1, Rgb(23, 23, 23));
  EXPECT_EQ(QuantizeBitmap(column, rmPalette, dmFloydSteinberg, &palette, 8).PixelIndex(0, 1), 1);
}

// Rows are dithered with the lookup's own type: the fixed palettes from tables of
// unclamped components, the others keeping the last answer for a repeated colour.
// Every pixel must come out as the engine's own walk, one Lookup per pixel, gives
// it. Pictures of pure primaries repeat colours and carry errors of a whole 255
// (red is black to the monochrome palette), the largest a pixel can pass on.
TEST(FloydSteinberg, RowsGiveThePerPixelWalksResult) {
  std::mt19937 random(11);
  const TRGBQuad primaries[] = {Rgb(255, 0, 0), Rgb(0, 255, 0), Rgb(0, 0, 255), Rgb(255, 255, 255), Rgb(0, 0, 0)};
  TBitmap noise(37, 23, 24), extremes(29, 19, 24), single(1, 9, 24);
  for (TBitmap* picture : {&noise, &extremes, &single})
    for (int y = 0; y < picture->Height(); ++y)
      for (int x = 0; x < picture->Width(); ++x)
        picture->SetPixel(
            x, y, picture == &extremes ? primaries[random() % 5] : Rgb(random() % 256, random() % 256, random() % 256));
  const TPaletteEntries windows20 = DefaultSystemPalette();
  struct Case {
    TColorReduction reduction;
    std::function<std::unique_ptr<TColorLookup>()> lookup;
  };
  const Case cases[] = {
      {rmNetscape, [] { return std::make_unique<TNetscapeColorLookup>(); }},
      {rmGrayScale, [] { return std::make_unique<TGrayScaleLookup>(); }},
      {rmMonochrome, [] { return std::make_unique<TMonochromeLookup>(); }},
      {rmWindows20, [&] { return std::make_unique<TSlowColorLookup>(windows20); }},
  };
  for (const Case& c : cases) {
    for (const TBitmap* picture : {&noise, &extremes, &single}) {
      const TBitmap result = QuantizeBitmap(*picture, c.reduction, dmFloydSteinberg, nullptr, 8);
      const std::unique_ptr<TColorLookup> lookup = c.lookup();
      const auto engine = CreateDitherEngine(dmFloydSteinberg, picture->Width(), *lookup);
      TRGBQuad chosen;
      for (int y = 0; y < picture->Height(); ++y) {
        for (int x = engine->Column(); x >= 0 && x < picture->Width(); x = engine->Column()) {
          const TRGBQuad pixel = picture->Pixel(x, y);
          const int index = engine->Dither(pixel.Red, pixel.Green, pixel.Blue, chosen);
          ASSERT_EQ(result.PixelIndex(x, y), index)
              << c.reduction << " " << picture->Width() << " at " << x << "," << y;
        }
        engine->NextLine();
      }
    }
  }
}
