#include "gif/gif_octree.h"

#include <stdexcept>

#include "gif/gif_stop.h"

namespace cw {

namespace {

// Bit i of v moved to bit 3i: interleaving three such values gives per tree level
// the three bits of a child index.
constexpr std::array<uint32_t, 256> SpreadTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t v = 0; v < 256; ++v)
    for (int bit = 0; bit < 8; ++bit) table[v] |= ((v >> bit) & 1u) << (3 * bit);
  return table;
}
constexpr std::array<uint32_t, 256> kSpread = SpreadTable();

}  // namespace

TColorQuantizer::TColorQuantizer(int maxColors, int colorBits) : FMaxColors(maxColors), FColorBits(colorBits) {
  if (colorBits < 1 || colorBits > 8) throw std::invalid_argument("octree depth must be 1..8");
}

TOctreeNode* TColorQuantizer::CreateNode(int level) {
  TOctreeNode* node;
  if (FFreeNodes.empty()) {
    node = &FNodes.emplace_back();
  } else {
    node = FFreeNodes.back();
    FFreeNodes.pop_back();
    *node = TOctreeNode{};
  }
  if (level == FColorBits) {
    node->IsLeaf = true;
    ++FLeafCount;
  } else {
    node->Next = FReducibleNodes[level];
    FReducibleNodes[level] = node;
  }
  return node;
}

void TColorQuantizer::DestroyNode(TOctreeNode* node) { FFreeNodes.push_back(node); }

// Kept inline so that ProcessImage's pixel loop carries no call.
inline void TColorQuantizer::InsertColor(int red, int green, int blue) {
  const int color = red | (green << 8) | (blue << 16);
  TOctreeNode* node;
  if (color == FLastColor && FLastLeaf) {
    node = FLastLeaf;
  } else {
    // Child index at level L: (bit 7-L of red) * 4 + (bit 7-L of green) * 2 + bit 7-L of blue.
    const uint32_t path = (kSpread[red] << 2) | (kSpread[green] << 1) | kSpread[blue];
    if (!FTree) FTree = CreateNode(0);
    node = FTree;
    uint32_t rest = path;  // the child indices still to take, the next in bits 21..23
    // A leaf has no children, so only a missing child asks whether the walk ends.
    for (int level = 1;; ++level, rest <<= 3) {
      TOctreeNode*& child = node->Child[(rest >> 21) & 7];
      if (!child) {
        if (node->IsLeaf) break;
        child = CreateNode(level);
      }
      node = child;
    }
    FLastColor = color;
    FLastLeaf = node;
  }
  ++node->PixelCount;
  node->RedSum += red;
  node->GreenSum += green;
  node->BlueSum += blue;
}

void TColorQuantizer::AddColor(int red, int green, int blue) { InsertColor(red, green, blue); }

void TColorQuantizer::ReduceTree() {
  int level = FColorBits - 1;
  while (level > 0 && !FReducibleNodes[level]) --level;
  TOctreeNode* node = FReducibleNodes[level];
  if (!node) return;
  FReducibleNodes[level] = node->Next;
  int children = 0;
  for (TOctreeNode*& child : node->Child) {
    if (!child) continue;
    node->PixelCount += child->PixelCount;
    node->RedSum += child->RedSum;
    node->GreenSum += child->GreenSum;
    node->BlueSum += child->BlueSum;
    DestroyNode(child);
    child = nullptr;
    ++children;
  }
  node->IsLeaf = true;
  FLeafCount -= children - 1;
  FLastLeaf = nullptr;  // it may have been one of the destroyed children
}

void TColorQuantizer::ProcessImage(const TBitmap& picture24) {
  if (picture24.BitsPerPixel() < 24) throw std::invalid_argument("the octree reads true-colour pictures");
  const int step = picture24.BitsPerPixel() / 8;
  for (int y = 0; y < picture24.Height(); ++y) {
    ThrowIfStopped();
    const uint8_t* p = picture24.ScanLine(y);
    for (int x = 0; x < picture24.Width(); ++x, p += step) {
      InsertColor(p[2], p[1], p[0]);
      while (FLeafCount > FMaxColors) ReduceTree();
    }
  }
}

void TColorQuantizer::CollectLeaves(const TOctreeNode* node, TPaletteEntries& table) const {
  if (node->IsLeaf) {
    if (node->PixelCount == 0) {
      table.push_back(MakeRGBQuad(0, 0, 0));
    } else {
      const uint64_t n = node->PixelCount;
      table.push_back(MakeRGBQuad(uint8_t(node->RedSum / n), uint8_t(node->GreenSum / n), uint8_t(node->BlueSum / n)));
    }
    return;
  }
  for (const TOctreeNode* child : node->Child)
    if (child) CollectLeaves(child, table);
}

TPaletteEntries TColorQuantizer::GetColorTable() const {
  TPaletteEntries table;
  if (FTree) CollectLeaves(FTree, table);
  table.resize(static_cast<size_t>(FMaxColors), MakeRGBQuad(0, 0, 0));
  return table;
}

TPaletteEntries BuildOctreePalette(const TBitmap& picture24, int colors, int colorBits, bool withSystemColors) {
  TColorQuantizer quantizer(colors, colorBits);
  quantizer.ProcessImage(picture24);
  TPaletteEntries octree = quantizer.GetColorTable();
  if (!withSystemColors) return octree;
  const TPaletteEntries& system = DefaultSystemPalette();
  TPaletteEntries result(system.begin(), system.begin() + 10);
  result.insert(result.end(), octree.begin(), octree.end());
  result.insert(result.end(), system.begin() + 10, system.end());
  return result;
}

}  // namespace cw
