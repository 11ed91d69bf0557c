// Fitting a picture into the preview area: the rectangle, the black bars and the
// effect over the whole composed picture.

#include <gtest/gtest.h>

#include "player/preview_compose.h"

namespace cw {
namespace {

TEST(PreviewCompose, FitRectFillsTheRelativelyWiderSideAndCentresTheOther) {
  const struct {
    int SourceWidth, SourceHeight, TargetWidth, TargetHeight;
    TFitRect Expected;
  } cases[] = {
      {1280, 720, 800, 600, {0, 75, 800, 450}},  // wider: bars above and below
      {640, 480, 800, 400, {133, 0, 534, 400}},  // taller: bars left and right (m = Round(133.33))
      {400, 300, 800, 600, {0, 0, 800, 600}},    // same shape, scaled up
      {100, 100, 200, 100, {50, 0, 100, 100}},   // square into a wide area
      {300, 100, 100, 100, {0, 33, 100, 34}},    // m = Round(33.33) = 33
      {101, 100, 200, 201, {0, 1, 200, 199}},    // m = Round((201 − 198.02) / 2) = 1
      {100, 50, 100, 51, {0, 0, 100, 51}},       // m = Round(0.5) = 0: halves go to even
      {100, 50, 100, 53, {0, 2, 100, 49}},       // m = Round(1.5) = 2
  };
  for (const auto& c : cases) {
    const TFitRect fitted = FitRect(c.SourceWidth, c.SourceHeight, c.TargetWidth, c.TargetHeight);
    EXPECT_EQ(fitted, c.Expected) << c.SourceWidth << "x" << c.SourceHeight << " in " << c.TargetWidth << "x"
                                  << c.TargetHeight;
  }
}

TEST(PreviewCompose, ComposesOnBlackAndAppliesTheEffectToTheBarsToo) {
  TBitmap picture(4, 2, 32);
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 4; ++x) picture.SetPixel(x, y, MakeRGBQuad(200, 100, 50));

  TBitmap plain = picture;
  ComposeFitted(plain, 8, 8, "None");
  ASSERT_EQ(plain.Width(), 8);
  ASSERT_EQ(plain.Height(), 8);
  EXPECT_EQ(plain.Pixel(4, 0), MakeRGBQuad(0, 0, 0));  // bar above
  EXPECT_EQ(plain.Pixel(4, 7), MakeRGBQuad(0, 0, 0));  // bar below
  EXPECT_EQ(plain.Pixel(4, 4), MakeRGBQuad(200, 100, 50));

  TBitmap inverted = picture;
  ComposeFitted(inverted, 8, 8, "Invert");
  EXPECT_EQ(inverted.Pixel(4, 0), MakeRGBQuad(255, 255, 255));  // the bars turn white
  EXPECT_EQ(inverted.Pixel(4, 4), MakeRGBQuad(55, 155, 205));
}

TEST(PreviewCompose, EmptyPictureOrAreaLeavesTheBitmapAlone) {
  TBitmap empty;
  ComposeFitted(empty, 10, 10, "None");
  EXPECT_TRUE(empty.Empty());
  TBitmap picture(3, 3, 24);
  ComposeFitted(picture, 0, 10, "None");
  EXPECT_EQ(picture.Width(), 3);
}

}  // namespace
}  // namespace cw
