// Octree palettes: reduction order, walk order, black padding, the system-colour layout.
#include <gtest/gtest.h>

#include <random>

#include "gif/gif_octree.h"
#include "gif/gif_palettes.h"
#include "gif/gif_quantize.h"

using namespace cw;

namespace {

TRGBQuad Rgb(int r, int g, int b) { return MakeRGBQuad(uint8_t(r), uint8_t(g), uint8_t(b)); }

TBitmap Row(const std::vector<TRGBQuad>& colours) {
  TBitmap b(static_cast<int>(colours.size()), 1, 24);
  for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, 0, colours[x]);
  return b;
}

const TRGBQuad kBlack = Rgb(0, 0, 0);

// The octree the plain way, every pixel walked from the root: the oracle for the
// quantizer's shortcuts.
class TPlainOctree {
 public:
  TPlainOctree(int maxColors, int bits) : FMax(maxColors), FBits(bits) {}
  void Process(const TBitmap& picture) {
    for (int y = 0; y < picture.Height(); ++y)
      for (int x = 0; x < picture.Width(); ++x) {
        Insert(picture.Pixel(x, y));
        while (FLeaves > FMax) Reduce();
      }
  }
  TPaletteEntries Table() const {
    TPaletteEntries table;
    Collect(0, table);
    table.resize(static_cast<size_t>(FMax), kBlack);
    return table;
  }

 private:
  struct TNode {
    bool Leaf = false;
    uint64_t Count = 0, Red = 0, Green = 0, Blue = 0;
    int Child[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
  };
  int Create(int level) {
    FNodes.emplace_back();
    const int node = static_cast<int>(FNodes.size()) - 1;
    if (level == FBits) {
      FNodes[node].Leaf = true;
      ++FLeaves;
    } else {
      FReducible[level].push_back(node);  // newest last
    }
    return node;
  }
  void Insert(const TRGBQuad& c) {
    if (FNodes.empty()) Create(0);
    int node = 0;
    for (int level = 0; !FNodes[node].Leaf; ++level) {
      const int shift = 7 - level;
      const int child = ((c.Red >> shift) & 1) * 4 + ((c.Green >> shift) & 1) * 2 + ((c.Blue >> shift) & 1);
      if (FNodes[node].Child[child] < 0) {
        const int made = Create(level + 1);
        FNodes[node].Child[child] = made;
      }
      node = FNodes[node].Child[child];
    }
    TNode& leaf = FNodes[node];
    ++leaf.Count;
    leaf.Red += c.Red;
    leaf.Green += c.Green;
    leaf.Blue += c.Blue;
  }
  void Reduce() {
    int level = FBits - 1;
    while (level > 0 && FReducible[level].empty()) --level;
    if (FReducible[level].empty()) return;
    const int node = FReducible[level].back();
    FReducible[level].pop_back();
    int children = 0;
    for (int& child : FNodes[node].Child) {
      if (child < 0) continue;
      FNodes[node].Count += FNodes[child].Count;
      FNodes[node].Red += FNodes[child].Red;
      FNodes[node].Green += FNodes[child].Green;
      FNodes[node].Blue += FNodes[child].Blue;
      child = -1;
      ++children;
    }
    FNodes[node].Leaf = true;
    FLeaves -= children - 1;
  }
  void Collect(int node, TPaletteEntries& table) const {
    const TNode& n = FNodes[node];
    if (n.Leaf) {
      table.push_back(n.Count == 0 ? kBlack : Rgb(int(n.Red / n.Count), int(n.Green / n.Count), int(n.Blue / n.Count)));
      return;
    }
    for (int child : n.Child)
      if (child >= 0) Collect(child, table);
  }
  int FMax, FBits, FLeaves = 0;
  std::vector<TNode> FNodes;
  std::vector<int> FReducible[8];
};

}  // namespace

// Colours that come back again and again between new ones, which keep the tree
// being reduced, and new colours twice in a row, whose leaf the reduction after the
// first may merge: the same palette as walking every pixel from the root.
TEST(Octree, RepeatedColoursGiveThePalettesOfThePlainWalk) {
  std::mt19937 random(3);
  std::vector<TRGBQuad> recurring;
  for (int i = 0; i < 40; ++i) recurring.push_back(Rgb(random() & 255, random() & 255, random() & 255));
  TBitmap mixed(160, 90, 24);
  TRGBQuad fresh = kBlack;
  for (int y = 0; y < mixed.Height(); ++y)
    for (int x = 0; x < mixed.Width(); ++x) {
      if (x % 4 == 0) fresh = Rgb(random() & 255, random() & 255, random() & 255);
      mixed.SetPixel(x, y, x % 4 < 2 ? fresh : recurring[(x / 4 + y) % recurring.size()]);
    }
  // Neighbours that share their colours' high bits, so walks share their first levels.
  TBitmap ramp(160, 90, 24);
  for (int y = 0; y < ramp.Height(); ++y)
    for (int x = 0; x < ramp.Width(); ++x)
      ramp.SetPixel(x, y, Rgb(x + int(random() % 3), y * 2 + int(random() % 5), (x + y) / 2 + int(random() % 9)));
  for (const TBitmap* picture : {&mixed, &ramp})
    for (const int colours : {16, 64, 236})
      for (const int bits : {5, 8}) {
        TPlainOctree plain(colours, bits);
        plain.Process(*picture);
        TColorQuantizer quantizer(colours, bits);
        quantizer.ProcessImage(*picture);
        EXPECT_EQ(quantizer.GetColorTable(), plain.Table())
            << (picture == &ramp ? "ramp, " : "mixed, ") << colours << " colours, " << bits << " bits";
      }
}

TEST(Octree, TwoColoursAtThreeBitsGiveEightEntriesInWalkOrder) {
  // Red first in the picture, but blue's branch (child 1) comes before red's (child 4).
  const TBitmap picture = Row({Rgb(200, 10, 10), Rgb(10, 10, 200), Rgb(200, 10, 10)});
  EXPECT_EQ(BuildOctreePalette(picture, 8, 8, false),
            (TPaletteEntries{Rgb(10, 10, 200), Rgb(200, 10, 10), kBlack, kBlack, kBlack, kBlack, kBlack, kBlack}));
  const TBitmap result = QuantizeBitmap(picture, rmQuantize, dmNearest, nullptr, 3);
  ASSERT_EQ(result.Palette().size(), 256u);
  EXPECT_EQ(result.Palette()[1], Rgb(200, 10, 10));
  for (int i = 2; i < 256; ++i) EXPECT_EQ(result.Palette()[i], kBlack);
  EXPECT_EQ(result.PixelIndex(0, 0), 1);
  EXPECT_EQ(result.PixelIndex(1, 0), 0);
}

TEST(Octree, ReducesTheNewestNodeOfTheDeepestLevelFirst) {
  // A and B part at level 7, so do C and D; when D makes a fourth leaf, the level-7
  // node of C and D (created after that of A and B) is merged: (255,255,254.5) -> 254.
  TColorQuantizer quantizer(3, 8);
  for (const TRGBQuad& c : {Rgb(0, 0, 0), Rgb(0, 0, 1), Rgb(255, 255, 254), Rgb(255, 255, 255)})
    quantizer.AddColor(c.Red, c.Green, c.Blue);
  EXPECT_EQ(quantizer.LeafCount(), 4);  // AddColor alone does not reduce
  TColorQuantizer reducing(3, 8);
  reducing.ProcessImage(Row({Rgb(0, 0, 0), Rgb(0, 0, 1), Rgb(255, 255, 254), Rgb(255, 255, 255)}));
  EXPECT_EQ(reducing.LeafCount(), 3);
  EXPECT_EQ(reducing.GetColorTable(), (TPaletteEntries{Rgb(0, 0, 0), Rgb(0, 0, 1), Rgb(255, 255, 254)}));
}

TEST(Octree, ReductionOfASingleChildNodeLeavesTheLeafCount) {
  // With room for 2: C's chain is the newest at level 7 and has one child, so the
  // first reduction frees nothing and a second one merges A and B.
  TColorQuantizer quantizer(2, 8);
  quantizer.ProcessImage(Row({Rgb(0, 0, 0), Rgb(0, 0, 3), Rgb(255, 255, 255)}));
  EXPECT_EQ(quantizer.LeafCount(), 2);
  EXPECT_EQ(quantizer.GetColorTable(), (TPaletteEntries{Rgb(0, 0, 1), Rgb(255, 255, 255)}));
}

TEST(Octree, ManyColoursLeaveAtMostTheWantedLeavesThenBlack) {
  TBitmap picture(64, 64, 24);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x) picture.SetPixel(x, y, Rgb(x * 4 + 1, y * 4 + 1, (x * y) & 255));
  TColorQuantizer quantizer(256, 8);
  quantizer.ProcessImage(picture);
  ASSERT_LE(quantizer.LeafCount(), 256);
  ASSERT_GT(quantizer.LeafCount(), 16);
  const TPaletteEntries table = quantizer.GetColorTable();
  ASSERT_EQ(table.size(), 256u);
  for (size_t i = quantizer.LeafCount(); i < table.size(); ++i) EXPECT_EQ(table[i], kBlack) << i;
  // Every pixel's colour is one palette entry's average neighbourhood: no entry is
  // empty among the leaves (all have pixels, so none is black here).
  for (int i = 0; i < quantizer.LeafCount(); ++i) EXPECT_NE(table[i], kBlack) << i;
}

TEST(Octree, QuantizeWindowsPutsTheSystemColoursAroundTheOctreeEntries) {
  const TBitmap picture = Row({Rgb(200, 10, 10), Rgb(10, 10, 200)});
  const TPaletteEntries& system = DefaultSystemPalette();
  const TBitmap result = QuantizeBitmap(picture, rmQuantizeWindows, dmFloydSteinberg, nullptr, 8);
  const TPaletteEntries& table = result.Palette();
  ASSERT_EQ(table.size(), 256u);
  for (int i = 0; i < 10; ++i) {
    EXPECT_EQ(table[i], system[i]) << i;
    EXPECT_EQ(table[246 + i], system[10 + i]) << i;
  }
  EXPECT_EQ(table[10], Rgb(10, 10, 200));
  EXPECT_EQ(table[11], Rgb(200, 10, 10));
  for (int i = 12; i < 246; ++i) EXPECT_EQ(table[i], kBlack) << i;
  EXPECT_EQ(result.PixelIndex(0, 0), 11);
  EXPECT_EQ(result.PixelIndex(1, 0), 10);
  EXPECT_EQ(BuildOctreePalette(picture, 236, 8, true), table);
}
