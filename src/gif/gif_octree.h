// Octree colour quantizer: builds a palette of at most FMaxColors colours from a
// picture. Every pixel is inserted in turn; whenever the tree has more leaves than
// wanted, the most recently created node of the deepest level that has reducible
// nodes is merged into a leaf.
#pragma once

#include <array>
#include <cstdint>
#include <deque>
#include <vector>

#include "common/bitmap.h"
#include "gif/gif_palettes.h"

namespace cw {

// The children first, in a cache line of their own: a colour's walk down the tree
// reads one child per level and nothing else until it finds no child.
struct alignas(64) TOctreeNode {
  std::array<TOctreeNode*, 8> Child{};
  bool IsLeaf = false;
  uint32_t PixelCount = 0;
  // 64-bit so that pictures of more than 16 million pixels of one colour stay exact.
  uint64_t RedSum = 0;
  uint64_t GreenSum = 0;
  uint64_t BlueSum = 0;
  TOctreeNode* Next = nullptr;  // next node of the same level's reducible list
};

class TColorQuantizer {
 public:
  // colorBits: depth of the tree, 1..8.
  TColorQuantizer(int maxColors, int colorBits);
  TColorQuantizer(const TColorQuantizer&) = delete;
  TColorQuantizer& operator=(const TColorQuantizer&) = delete;

  // Inserts every pixel of a 24- or 32-bit picture, rows from the top, each left to right.
  void ProcessImage(const TBitmap& picture24);
  void AddColor(int red, int green, int blue);
  // FMaxColors entries: the leaves depth first (children 0..7), then black.
  TPaletteEntries GetColorTable() const;

  int LeafCount() const { return FLeafCount; }

 private:
  void InsertColor(int red, int green, int blue);
  TOctreeNode* CreateNode(int level);
  void DestroyNode(TOctreeNode* node);
  void ReduceTree();
  void CollectLeaves(const TOctreeNode* node, TPaletteEntries& table) const;

  TOctreeNode* FTree = nullptr;
  int FLeafCount = 0;
  std::array<TOctreeNode*, 8> FReducibleNodes{};
  int FMaxColors;
  int FColorBits;
  // Node storage: nodes are recycled through a free list instead of the heap.
  std::deque<TOctreeNode> FNodes;
  std::vector<TOctreeNode*> FFreeNodes;
  // The leaf of the previous colour; a repeated colour goes straight to it.
  int FLastColor = -1;
  TOctreeNode* FLastLeaf = nullptr;
};

// The octree palette of a 24-bit picture: `colors` entries; with the system colours
// (colors 236) the 256 entries are the first ten default system colours, the octree
// entries, then the last ten system colours.
TPaletteEntries BuildOctreePalette(const TBitmap& picture24, int colors, int colorBits, bool withSystemColors);

}  // namespace cw
