// Sorting colour tables by use and replacing all tables by one global table.
#include <gtest/gtest.h>

#include "gif_optimize_fixtures.h"

using namespace cw;
using namespace cw::test;

TEST(GIFSortByUse, SortsByDescendingUseAsThePartitionSortOrdersThem) {
  const struct {
    std::string name;
    Colors table;
    Bytes pixels;
    bool changed;
    Colors sorted;
    Bytes renumbered;
  } cases[] = {
      // Already in order: the unused last colour stays.
      {"ordered",
       {kRed, kGreen, kBlue, kWhite},
       {0, 0, 0, 1, 1, 2},
       false,
       {kRed, kGreen, kBlue, kWhite},
       {0, 0, 0, 1, 1, 2}},
      // Out of order: the unused colour drops off the end.
      {"unordered", {kRed, kGreen, kBlue, kWhite}, {1, 1, 1, 0, 0, 2}, true, {kGreen, kRed, kBlue}, {0, 0, 0, 1, 1, 2}},
      // Equal counts come out as the partition sort leaves them: reversed here.
      {"equal", {kRed, kGreen, kBlue}, {0, 1, 2}, true, {kBlue, kGreen, kRed}, {2, 1, 0}},
  };
  for (const auto& c : cases) {
    TGIFImage image;
    TGIFSubImage& frame = AddFrame(image, static_cast<int>(c.pixels.size()), 1, c.pixels, c.table);
    EXPECT_EQ(frame.ColorMap().Optimize(), c.changed) << c.name;
    EXPECT_TRUE(frame.ColorMap().Optimized()) << c.name;
    EXPECT_EQ(ColorsOf(frame.ColorMap()), c.sorted) << c.name;
    EXPECT_EQ(PixelsOf(frame), c.renumbered) << c.name;
  }
  TGIFImage image;
  TGIFSubImage& single = AddFrame(image, 2, 1, {0, 0}, {kRed});
  EXPECT_FALSE(single.ColorMap().Optimize());
  EXPECT_FALSE(single.ColorMap().Optimized());
}

TEST(GIFSortByUse, CountsTransparentPixelsAndRenumbersTheTransparentIndex) {
  TGIFImage image;
  TGIFSubImage& frame = AddFrame(image, 5, 1, {2, 2, 2, 0, 1}, {kRed, kGreen, kBlack});
  MakeTransparent(frame, 2);
  EXPECT_TRUE(frame.ColorMap().Optimize());
  EXPECT_EQ(ColorsOf(frame.ColorMap())[0], kBlack);
  EXPECT_EQ(frame.GraphicControlExtension()->TransparentColorIndex(), 0);
  EXPECT_EQ(PixelsOf(frame)[0], 0);
}

TEST(GIFSortByUse, GlobalTableCountsTheFramesThatUseIt) {
  TGIFImage image;
  image.GlobalColorMap().Add(kRed);
  image.GlobalColorMap().Add(kGreen);
  TGIFSubImage& a = AddFrame(image, 2, 1, {1, 1}, {});
  TGIFSubImage& own = AddFrame(image, 3, 1, {0, 0, 0}, {kBlue, kWhite});
  TGIFSubImage& c = AddFrame(image, 2, 1, {1, 0}, {});
  image.Optimize(OptimizeOptionBit(ooColorMap), rmNone, dmNearest, 8);

  EXPECT_EQ(ColorsOf(image.GlobalColorMap()), (Colors{kGreen, kRed}));
  EXPECT_EQ(PixelsOf(a), (Bytes{0, 0}));
  EXPECT_EQ(PixelsOf(c), (Bytes{0, 1}));
  EXPECT_EQ(ColorsOf(own.ColorMap()), (Colors{kBlue, kWhite}));  // its own table, already in order
  EXPECT_EQ(PixelsOf(own), (Bytes{0, 0, 0}));
}

namespace {

// 300 distinct colours.
TColor Distinct(int k) { return MakeColor(uint8_t(k), uint8_t(k / 256 * 128), uint8_t(k * 97)); }

// The first of `kept` at the smallest sum of component differences below 765, else entry 0.
TColor Nearest(TColor c, const Colors& kept) {
  int best = 0, bound = 765;
  for (size_t k = 0; k < kept.size(); ++k) {
    const int d = std::abs(ColorRed(c) - ColorRed(kept[k])) + std::abs(ColorGreen(c) - ColorGreen(kept[k])) +
                  std::abs(ColorBlue(c) - ColorBlue(kept[k]));
    if (d < bound) bound = d, best = static_cast<int>(k);
  }
  return kept[best];
}

}  // namespace

// Colour k of 300 is used k + 1 times: 200 in one frame's table, 100 in another's.
TEST(GIFOptimizeColorMap, KeepsTheMostUsedColoursAndMapsTheRestToTheNearest) {
  for (bool transparency : {false, true}) {
    TGIFImage image;
    Colors tableA, tableB, original;
    Bytes a, b;
    for (int k = 0; k < 300; ++k) {
      Colors& table = k < 200 ? tableA : tableB;
      Bytes& pixels = k < 200 ? a : b;
      pixels.insert(pixels.end(), static_cast<size_t>(k + 1), static_cast<uint8_t>(table.size()));
      table.push_back(Distinct(k));
      original.insert(original.end(), static_cast<size_t>(k + 1), Distinct(k));
    }
    TGIFSubImage& frameA = AddFrame(image, 201, 100, a, tableA);
    TGIFSubImage& frameB = AddFrame(image, 167, 150, b, tableB);
    // With transparency the most used colour's pixels become transparent instead.
    if (transparency) MakeTransparent(frameB, 99);
    image.OptimizeColorMap();

    const int top = transparency ? 298 : 299;  // most used colour still shown
    const int keptCount = transparency ? 255 : 256;
    Colors kept;
    for (int k = top; k > top - keptCount; --k) kept.push_back(Distinct(k));
    Colors expectedTable = kept;
    if (transparency) expectedTable.push_back(kBlack);
    EXPECT_EQ(ColorsOf(image.GlobalColorMap()), expectedTable) << transparency;
    EXPECT_TRUE(image.GlobalColorMap().Optimized());
    EXPECT_EQ(frameA.ColorMap().Count(), 0);
    EXPECT_EQ(frameB.ColorMap().Count(), 0);

    Colors shown = PixelColors(frameA);
    const Colors shownB = PixelColors(frameB);
    shown.insert(shown.end(), shownB.begin(), shownB.end());
    ASSERT_EQ(shown.size(), original.size());
    for (size_t i = 0; i < original.size(); ++i) {
      if (transparency && i >= original.size() - 300) {
        EXPECT_EQ(PixelsOf(frameB)[i - a.size()], 255);
        continue;
      }
      const bool isKept = std::find(kept.begin(), kept.end(), original[i]) != kept.end();
      ASSERT_EQ(shown[i], isKept ? original[i] : Nearest(original[i], kept)) << i;
    }
    if (transparency) {
      EXPECT_EQ(frameB.GraphicControlExtension()->TransparentColorIndex(), 255);
    }
    EXPECT_TRUE(TDecodedGif(Save(image)).Ok());
  }
}

TEST(GIFOptimizeColorMap, JoinsEqualColoursOfDifferentTables) {
  TGIFImage image;
  TGIFSubImage& a = AddFrame(image, 3, 1, {0, 1, 1}, {kRed, kGreen});
  TGIFSubImage& b = AddFrame(image, 3, 1, {0, 0, 1}, {kGreen, kBlue});
  image.OptimizeColorMap();
  // Green is used four times; red and blue once each, in the order the sorts leave them.
  EXPECT_EQ(ColorsOf(image.GlobalColorMap()), (Colors{kGreen, kRed, kBlue}));
  EXPECT_EQ(PixelsOf(a), (Bytes{1, 0, 0}));
  EXPECT_EQ(PixelsOf(b), (Bytes{0, 0, 2}));
}

TEST(GIFOptimizeColorMap, UnusedTransparencyAndForeignIndicesAreCleanedUp) {
  TGIFImage image;
  std::vector<std::string> warnings;
  image.OnWarning = [&](TGIFImage&, TGIFSeverity, const std::string& m) { warnings.push_back(m); };
  TGIFSubImage& frame = AddFrame(image, 3, 1, {0, 5, 7}, {kRed, kGreen});
  MakeTransparent(frame, 1);  // no pixel has index 1
  image.OptimizeColorMap();

  EXPECT_FALSE(frame.Transparent());
  EXPECT_EQ(frame.GraphicControlExtension()->TransparentColorIndex(), 0);
  EXPECT_EQ(warnings, std::vector<std::string>{"Color not in color table"});
  EXPECT_EQ(ColorsOf(image.GlobalColorMap()), Colors{kRed});  // no transparent entry either
  EXPECT_EQ(PixelsOf(frame), (Bytes{0, 0, 0}));
}
