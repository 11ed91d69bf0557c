#include <functional>
#include <string>

#include <gtest/gtest.h>

#include "media/picture_geometry.h"

using namespace cw;

namespace {

constexpr int32_t kOne = 1 << 16;

// A 3x2 picture whose every pixel says where it is.
TBitmap NumberedPicture(int bits) {
  TBitmap picture(3, 2, bits);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      picture.SetPixel(x, y, MakeRGBQuad(static_cast<uint8_t>(x), static_cast<uint8_t>(y), 7));
  return picture;
}

using TSourceOf = std::function<void(int x, int y, int width, int height, int& sx, int& sy)>;

}  // namespace

// Display matrices as files carry them (a, b, c, d of the 16.16 matrix), and the
// picture a viewer expects, stated as where each shown pixel comes from.
TEST(PictureGeometry, DisplayMatricesTurnPicturesAsViewersShowThem) {
  const struct {
    std::string Name;
    int32_t A, B, C, D;
    bool Swaps;
    TSourceOf Source;
  } cases[] = {
      {"as stored", kOne, 0, 0, kOne, false, [](int x, int y, int, int, int& sx, int& sy) { sx = x, sy = y; }},
      // The left column, read upwards, becomes the top row.
      {"phone portrait: a clockwise quarter turn", 0, kOne, -kOne, 0, true,
       [](int x, int y, int width, int, int& sx, int& sy) { sx = y, sy = width - 1 - x; }},
      {"half turn", -kOne, 0, 0, -kOne, false,
       [](int x, int y, int width, int height, int& sx, int& sy) { sx = width - 1 - x, sy = height - 1 - y; }},
      // The right column, read downwards, becomes the top row.
      {"a counterclockwise quarter turn", 0, -kOne, kOne, 0, true,
       [](int x, int y, int, int height, int& sx, int& sy) { sx = height - 1 - y, sy = x; }},
      {"mirrored left-right", -kOne, 0, 0, kOne, false,
       [](int x, int y, int width, int, int& sx, int& sy) { sx = width - 1 - x, sy = y; }},
      {"mirrored top-bottom", kOne, 0, 0, -kOne, false,
       [](int x, int y, int, int height, int& sx, int& sy) { sx = x, sy = height - 1 - y; }},
      {"mirrored along the diagonal", 0, kOne, kOne, 0, true,
       [](int x, int y, int, int, int& sx, int& sy) { sx = y, sy = x; }},
      {"scaled and turned clockwise", 0, 2 * kOne, -2 * kOne, 0, true,
       [](int x, int y, int width, int, int& sx, int& sy) { sx = y, sy = width - 1 - x; }},
      // Turns that are not quarter turns, and nonsense, are shown as stored.
      {"an eighth of a turn", 46341, 46341, -46341, 46341, false,
       [](int x, int y, int, int, int& sx, int& sy) { sx = x, sy = y; }},
      {"all zero", 0, 0, 0, 0, false, [](int x, int y, int, int, int& sx, int& sy) { sx = x, sy = y; }},
  };
  for (const auto& c : cases)
    for (const int bits : {24, 32}) {
      SCOPED_TRACE(c.Name + " at " + std::to_string(bits) + " bits");
      const int32_t matrix[9] = {c.A, c.B, 0, c.C, c.D, 0, 0, 0, 1 << 30};
      const TBitmap source = NumberedPicture(bits);
      TBitmap shown;
      Orient(source, OrientationOfDisplayMatrix(matrix), shown);
      ASSERT_EQ(shown.Width(), c.Swaps ? 2 : 3);
      ASSERT_EQ(shown.Height(), c.Swaps ? 3 : 2);
      ASSERT_EQ(shown.BitsPerPixel(), bits);
      for (int y = 0; y < shown.Height(); ++y)
        for (int x = 0; x < shown.Width(); ++x) {
          int sx = 0, sy = 0;
          c.Source(x, y, shown.Width(), shown.Height(), sx, sy);
          EXPECT_EQ(shown.Pixel(x, y), source.Pixel(sx, sy)) << "at " << x << "," << y;
        }
    }
  EXPECT_TRUE(OrientationOfDisplayMatrix(nullptr).Identity());
}

// Filters for the encoder's graph name the same layouts.
TEST(PictureGeometry, OrientationFiltersNameTheLayout) {
  const struct {
    TOrientation Orientation;
    const char* Filters;
  } cases[] = {{{false, false, false}, ""},
               {{false, true, false}, "hflip"},
               {{false, false, true}, "vflip"},
               {{false, true, true}, "hflip,vflip"},
               {{true, true, false}, "transpose=clock"},
               {{true, false, true}, "transpose=cclock"},
               {{true, false, false}, "transpose=cclock_flip"},
               {{true, true, true}, "transpose=clock_flip"}};
  for (const auto& c : cases) EXPECT_EQ(OrientationFilters(c.Orientation), c.Filters);
}

// Non-square pixels: the width stretched or shrunk to the display aspect, the
// height kept, an even width; square pixels keep any width.
TEST(PictureGeometry, DisplaySizeStretchesTheWidthAndTurns) {
  const struct {
    int Num, Den;
    bool Transpose;
    int Width, Height, ShownWidth, ShownHeight;
  } cases[] = {
      {1, 1, false, 361, 241, 361, 241},      // square pixels: unchanged, odd or not
      {64, 45, false, 720, 576, 1024, 576},   // DVD 16:9
      {16, 15, false, 720, 576, 768, 576},    // DVD 4:3
      {8, 9, false, 720, 480, 640, 480},      // NTSC 4:3
      {4, 3, false, 1440, 1080, 1920, 1080},  // HDV
      {64, 45, true, 720, 576, 576, 1024},    // stretched, then turned
      {1, 1, true, 1920, 1080, 1080, 1920},   // phone portrait
      {1, 3, false, 2, 2, 2, 2},              // never narrower than 2
  };
  for (const auto& c : cases) {
    TPictureGeometry geometry;
    geometry.AspectNum = c.Num;
    geometry.AspectDen = c.Den;
    geometry.Orientation.Transpose = c.Transpose;
    SCOPED_TRACE(std::to_string(c.Width) + "x" + std::to_string(c.Height) + " at " + std::to_string(c.Num) + ":" +
                 std::to_string(c.Den));
    EXPECT_EQ(geometry.DisplayWidth(c.Width, c.Height), c.ShownWidth);
    EXPECT_EQ(geometry.DisplayHeight(c.Width, c.Height), c.ShownHeight);
  }
}
