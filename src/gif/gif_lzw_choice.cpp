#include "gif/gif_lzw_choice.h"

#include <algorithm>

#include "gif/gif_encoder.h"

namespace cw {

// The coder's string table as a tree: code -> child codes, each ending in one index.
// Its tables are large (2 MB), so one tree serves every frame of a chooser.
class TStringTree {
 public:
  TStringTree() : FChild(size_t{GIFMaxCode + 1} * 256, 0) {
    FFirst.assign(GIFMaxCode + 1, 0);
    FNext.assign(GIFMaxCode + 1, 0);
    FLast.assign(GIFMaxCode + 1, 0);
  }
  // Empties the table for a frame whose first free code follows `clearCode`.
  void Start(int clearCode) {
    FClearCode = clearCode;
    Reset();
  }
  int Child(int code, int index) const { return FChild[static_cast<size_t>(code) * 256 + index]; }
  int FirstChild(int code) const { return FFirst[code]; }
  int NextSibling(int code) const { return FNext[code]; }
  int LastIndex(int code) const { return FLast[code]; }

  // A new string: `code` followed by `index`, unless the table is full, when the
  // coder starts it afresh (as gif_lzw.cpp does).
  void Grow(int code, int index) {
    if (FFreeEntry >= GIFMaxCode) {
      Reset();
      return;
    }
    const int added = FFreeEntry++;
    FChild[static_cast<size_t>(code) * 256 + index] = static_cast<uint16_t>(added);
    FUsed.push_back(static_cast<size_t>(code) * 256 + index);
    FLast[added] = static_cast<uint8_t>(index);
    FFirst[added] = 0;
    FNext[added] = FFirst[code];
    FFirst[code] = static_cast<uint16_t>(added);
  }

 private:
  void Reset() {
    for (size_t slot : FUsed) FChild[slot] = 0;
    FUsed.clear();
    std::fill(FFirst.begin(), FFirst.begin() + FClearCode, 0);
    FFreeEntry = FClearCode + 2;
  }
  int FClearCode = 0;
  int FFreeEntry = 0;
  std::vector<uint16_t> FChild;  // 0: none (codes below ClearCode + 2 are never children)
  std::vector<size_t> FUsed;
  std::vector<uint16_t> FFirst, FNext;
  std::vector<uint8_t> FLast;
};

TIndexChooser::TIndexChooser() : FTree(std::make_unique<TStringTree>()) {}
TIndexChooser::~TIndexChooser() = default;

std::vector<uint8_t> ChooseIndices(const TPixelChoices& pixels, const std::vector<TPerceptualPoint>& palette,
                                   int transparentIndex) {
  std::vector<uint8_t> chosen;
  TIndexChooser().Choose(pixels, palette, transparentIndex, chosen);
  return chosen;
}

void TIndexChooser::Choose(const TPixelChoices& pixels, const std::vector<TPerceptualPoint>& palette,
                           int transparentIndex, std::vector<uint8_t>& chosen) {
  const size_t count = pixels.Nearest.size();
  chosen.resize(count);
  if (count == 0) return;
  int bits = 1;
  while ((1 << bits) < static_cast<int>(palette.size()) + (transparentIndex >= 0 ? 1 : 0)) ++bits;
  TStringTree& tree = *FTree;
  tree.Start(1 << std::max(bits, 2));

  const auto fresh = [&](size_t i) {  // how a pixel starts a new string
    return transparentIndex >= 0 && pixels.MayStay[i] ? transparentIndex : pixels.Nearest[i];
  };
  int prefix = chosen[0] = static_cast<uint8_t>(fresh(0));
  for (size_t i = 1; i < count; ++i) {
    int next = -1;
    int index = pixels.Nearest[i];
    if (tree.Child(prefix, index)) {
      next = index;
    } else if (transparentIndex >= 0 && pixels.MayStay[i] && tree.Child(prefix, transparentIndex)) {
      next = transparentIndex;
    } else {
      // Any string that goes on with a colour close enough to the pixel.
      float best = pixels.Limit[i];
      for (int child = tree.FirstChild(prefix); child; child = tree.NextSibling(child)) {
        const int candidate = tree.LastIndex(child);
        if (candidate == transparentIndex || candidate >= static_cast<int>(palette.size())) continue;
        const float distance = PerceptualDistance(pixels.Source[i], palette[candidate]);
        if (distance <= best) best = distance, next = candidate;
      }
    }
    if (next >= 0) {
      chosen[i] = static_cast<uint8_t>(next);
      prefix = tree.Child(prefix, next);
      continue;
    }
    index = fresh(i);
    chosen[i] = static_cast<uint8_t>(index);
    tree.Grow(prefix, index);
    prefix = index;
  }
}

}  // namespace cw
