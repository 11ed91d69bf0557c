// Colour lookups: the exact nearest-entry query and the cached fast lookup.
#include <gtest/gtest.h>

#include <array>
#include <climits>
#include <random>
#include <vector>

#include "gif/gif_color_lookup.h"
#include "gif/gif_palettes.h"
#include "gif/gif_slow_lookup.h"

using namespace cw;

namespace {

TRGBQuad Rgb(int r, int g, int b) { return MakeRGBQuad(uint8_t(r), uint8_t(g), uint8_t(b)); }

// Squared Euclidean distance, the lowest index on ties.
int BruteNearest(const TPaletteEntries& palette, int r, int g, int b) {
  int best = -1, bestDistance = INT_MAX;
  for (int i = 0; i < static_cast<int>(palette.size()); ++i) {
    const int dr = palette[i].Red - r, dg = palette[i].Green - g, db = palette[i].Blue - b;
    if (dr * dr + dg * dg + db * db < bestDistance) {
      bestDistance = dr * dr + dg * dg + db * db;
      best = i;
    }
  }
  return best;
}

// Palettes that stress the exact search: the fixed tables, random and tightly
// clustered entries, every entry twice (ties), a single entry, the largest palette
// scanned whole for every colour next to the smallest one that is not, and greys
// (answered by component sum).
std::vector<TPaletteEntries> AwkwardPalettes() {
  std::mt19937 random(7);
  auto byte = [&random] { return static_cast<int>(random() & 255); };
  TPaletteEntries randomPalette, clustered, withDuplicates, wholeScan, boxed;
  for (int i = 0; i < 256; ++i) randomPalette.push_back(Rgb(byte(), byte(), byte()));
  for (int i = 0; i < 32; ++i) wholeScan.push_back(Rgb(byte(), byte(), byte()));
  boxed = wholeScan;
  boxed.push_back(Rgb(byte(), byte(), byte()));
  // Greys out of order, one twice, and pairs of levels a colour can lie halfway between.
  const TPaletteEntries greys = {Rgb(30, 30, 30), Rgb(20, 20, 20), Rgb(20, 20, 20), Rgb(10, 10, 10),
                                 Rgb(201, 201, 201)};
  for (int i = 0; i < 200; ++i) clustered.push_back(Rgb(100 + byte() % 24, 60 + byte() % 24, 180 + byte() % 24));
  for (int i = 0; i < 64; ++i) {
    const TRGBQuad c = Rgb(byte() & 0xF0, byte() & 0xF0, byte() & 0xF0);
    withDuplicates.push_back(c);
    withDuplicates.push_back(c);
  }
  return {HalftonePalette(),
          DefaultSystemPalette(),
          WindowsGrayPalette(),
          randomPalette,
          clustered,
          withDuplicates,
          {Rgb(9, 9, 9)},
          wholeScan,
          boxed,
          greys};
}

// The scans this processor can run: each must give the exact answer.
std::vector<TNearestScan> Scans() {
  if (TSlowColorLookup::BestScan() == nsWide) return {nsPortable, nsWide};
  return {nsPortable};
}

// Looks every colour up and checks it against the brute-force answer.
void ExpectNearest(TSlowColorLookup& lookup, const TPaletteEntries& palette,
                   const std::vector<std::array<int, 3>>& colours) {
  for (const auto& [r, g, b] : colours) {
    TRGBQuad chosen;
    const int index = lookup.Lookup(r, g, b, chosen);
    ASSERT_EQ(index, BruteNearest(palette, r, g, b)) << palette.size() << " entries, " << r << "," << g << "," << b;
    ASSERT_EQ(chosen, palette[index]);
  }
}

}  // namespace

TEST(SlowColorLookup, MatchesBruteForceNearestSearch) {
  std::mt19937 random(11);
  for (const TPaletteEntries& palette : AwkwardPalettes()) {
    std::vector<std::array<int, 3>> colours;
    for (int n = 0; n < 6000; ++n)
      colours.push_back(
          {static_cast<int>(random() & 255), static_cast<int>(random() & 255), static_cast<int>(random() & 255)});
    for (const TNearestScan scan : Scans()) {
      TSlowColorLookup lookup(palette, scan);
      ExpectNearest(lookup, palette, colours);
      // The answers of the whole-palette search used for one-off queries agree.
      for (const auto& [r, g, b] : colours)
        ASSERT_EQ(lookup.NearestByFullSearch(r, g, b), BruteNearest(palette, r, g, b));
    }
  }
}

TEST(SlowColorLookup, RepeatedColoursKeepTheirExactAnswers) {
  // Dithering asks for the same few colours again and again: a cube of 16 levels per
  // component near grey and near the corners, walked forward and then backward, so
  // that recent answers are both reused and pushed out by neighbours.
  for (const TPaletteEntries& palette : AwkwardPalettes()) {
    for (const int base : {0, 120, 240}) {
      std::vector<std::array<int, 3>> colours;
      for (int b = base; b < base + 16; ++b)
        for (int g = base; g < base + 16; ++g)
          for (int r = base; r < base + 16; ++r) colours.push_back({r, g, b});
      colours.insert(colours.end(), colours.rbegin(), colours.rend());
      for (const TNearestScan scan : Scans()) {
        TSlowColorLookup lookup(palette, scan);
        ExpectNearest(lookup, palette, colours);
      }
    }
  }
}

TEST(SlowColorLookup, ANewLookupAnswersFromItsOwnPaletteOnly) {
  // Lookups made one after another reuse storage; what the first learnt must not
  // leak into the second, whose palette gives other answers for the same colours.
  const TPaletteEntries first = {Rgb(0, 0, 0), Rgb(255, 255, 255), Rgb(200, 40, 40)};
  const TPaletteEntries second = {Rgb(255, 255, 255), Rgb(40, 200, 40), Rgb(0, 0, 0), Rgb(200, 40, 40)};
  std::vector<std::array<int, 3>> colours;
  for (int v = 0; v < 256; v += 5) colours.push_back({v, v / 2, 255 - v});
  for (int round = 0; round < 2; ++round) {
    {
      TSlowColorLookup lookup(first);
      ExpectNearest(lookup, first, colours);
    }
    TSlowColorLookup lookup(second);
    ExpectNearest(lookup, second, colours);
  }
}

TEST(SlowColorLookup, TiesGoToTheLowestIndex) {
  // (0,0,0) is 10 away from entries 0 and 1; (50,50,50) is duplicated at 2 and 3.
  const TPaletteEntries palette = {Rgb(10, 0, 0), Rgb(0, 10, 0), Rgb(50, 50, 50), Rgb(50, 50, 50)};
  // Twenty copies of one colour after a farther entry: every candidate a box keeps
  // ties, in groups enough for each scan's every step.
  TPaletteEntries copies = {Rgb(0, 0, 0)};
  copies.insert(copies.end(), 20, Rgb(100, 100, 100));
  for (const TNearestScan scan : Scans()) {
    TSlowColorLookup lookup(palette, scan);
    TRGBQuad chosen;
    EXPECT_EQ(lookup.Lookup(0, 0, 0, chosen), 0);
    EXPECT_EQ(lookup.Lookup(50, 50, 50, chosen), 2);
    EXPECT_EQ(lookup.Lookup(48, 52, 50, chosen), 2);
    const TPaletteEntries reversed = {Rgb(0, 10, 0), Rgb(10, 0, 0)};
    TSlowColorLookup other(reversed, scan);
    EXPECT_EQ(other.Lookup(0, 0, 0, chosen), 0);
    TSlowColorLookup same(copies, scan);
    EXPECT_EQ(same.Lookup(90, 100, 110, chosen), 1);
    EXPECT_EQ(same.Lookup(255, 255, 255, chosen), 1);
  }
}

TEST(FastColorLookup, CellAnswersWhatItsFirstSearchFound) {
  // Cell of 16..23 per component: searched first with (23,23,23), nearest (38,38,38).
  const TPaletteEntries palette = {Rgb(0, 0, 0), Rgb(38, 38, 38)};
  TFastColorLookup lookup(palette);
  TRGBQuad chosen;
  EXPECT_EQ(lookup.Lookup(23, 23, 23, chosen), 1);
  EXPECT_EQ(chosen, Rgb(38, 38, 38));
  EXPECT_EQ(lookup.Lookup(16, 16, 16, chosen), 1);  // nearer to black, but the cell is settled
  // A fresh lookup searched first with (16,16,16) answers black for the cell.
  TFastColorLookup fresh(palette);
  EXPECT_EQ(fresh.Lookup(16, 16, 16, chosen), 0);
  EXPECT_EQ(fresh.Lookup(23, 23, 23, chosen), 0);
}

TEST(FastColorLookup, SeedsCellsWithTheFirstEntryOfThatColour) {
  // (7,7,7) is nearer to (10,10,10) but its cell holds the seeded entry 0.
  const TPaletteEntries palette = {Rgb(0, 0, 0), Rgb(10, 10, 10), Rgb(2, 2, 2), Rgb(10, 10, 10)};
  TFastColorLookup lookup(palette);
  TRGBQuad chosen;
  EXPECT_EQ(lookup.Lookup(7, 7, 7, chosen), 0);
  EXPECT_EQ(lookup.Lookup(10, 10, 10, chosen), 1);  // duplicate at 3 does not replace the seed
}

TEST(FastColorLookup, SearchPicksTheSmallestSumOfDifferencesFirstMatchFirst) {
  // (60,0,0): sums 60, 50 (entry 1), 50 (entry 2): the first of the equals wins.
  const TPaletteEntries palette = {Rgb(0, 0, 0), Rgb(60, 50, 0), Rgb(60, 0, 50)};
  TFastColorLookup lookup(palette);
  TRGBQuad chosen;
  EXPECT_EQ(lookup.Lookup(60, 0, 0, chosen), 1);
  EXPECT_EQ(chosen, Rgb(60, 50, 0));
  const TPaletteEntries swapped = {Rgb(0, 0, 0), Rgb(60, 0, 50), Rgb(60, 50, 0)};
  TFastColorLookup other(swapped);
  EXPECT_EQ(other.Lookup(60, 0, 0, chosen), 1);
  EXPECT_EQ(chosen, Rgb(60, 0, 50));
  // The sum of differences, not the Euclidean distance: 50 beats 60 (2500 > 1800).
  TFastColorLookup sums({Rgb(30, 30, 0), Rgb(50, 0, 0)});
  EXPECT_EQ(sums.Lookup(0, 0, 0, chosen), 1);
}
