// The platform palettes we supply.
#include <gtest/gtest.h>

#include <algorithm>

#include "gif/gif_palettes.h"

using namespace cw;

// The twenty entries are pinned in order, black first and white last; the halftone test splits
// them into the first ten and the last ten.
TEST(Palettes, DefaultSystemPaletteHasTheClassicStaticColours) {
  const int expected[20][3] = {{0, 0, 0},       {128, 0, 0},     {0, 128, 0},     {128, 128, 0},   {0, 0, 128},
                               {128, 0, 128},   {0, 128, 128},   {192, 192, 192}, {192, 220, 192}, {166, 202, 240},
                               {255, 251, 240}, {160, 160, 164}, {128, 128, 128}, {255, 0, 0},     {0, 255, 0},
                               {255, 255, 0},   {0, 0, 255},     {255, 0, 255},   {0, 255, 255},   {255, 255, 255}};
  const TPaletteEntries& palette = DefaultSystemPalette();
  ASSERT_EQ(palette.size(), 20u);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(palette[i], MakeRGBQuad(expected[i][0], expected[i][1], expected[i][2])) << i;
}

TEST(Palettes, HalftoneHoldsTheStaticColoursTheCubeAndGreys) {
  const TPaletteEntries& halftone = HalftonePalette();
  const TPaletteEntries& system = DefaultSystemPalette();
  ASSERT_EQ(halftone.size(), 256u);
  // The first ten static colours open the halftone table at 0 to 9, and the last ten close it at
  // 246 to 255.
  EXPECT_TRUE(std::equal(system.begin(), system.begin() + 10, halftone.begin()));
  EXPECT_TRUE(std::equal(system.begin() + 10, system.end(), halftone.begin() + 246));
  // The 6×6×6 cube fills indices 10 to 225 with blue changing fastest; for example r=1, g=2, b=3
  // sits at 10+36+12+3=61 as (51,102,153).
  for (int r = 0; r < 6; ++r)
    for (int g = 0; g < 6; ++g)
      for (int b = 0; b < 6; ++b) EXPECT_EQ(halftone[10 + 36 * r + 6 * g + b], MakeRGBQuad(51 * r, 51 * g, 51 * b));
  // Indices 226 to 245 lie between the cube and the upper static colours; only the two ends are
  // pinned.
  EXPECT_EQ(halftone[226], MakeRGBQuad(12, 12, 12));
  EXPECT_EQ(halftone[245], MakeRGBQuad(243, 243, 243));
}
