#include "gif/gif_lzw_choice.h"

#include <algorithm>
#include <cmath>
#include <utility>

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
    FParent.assign(GIFMaxCode + 1, 0);
    FHeight.assign(GIFMaxCode + 1, 0);
    FChildren.assign(GIFMaxCode + 1, 0);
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
  // How many indices the longest string that goes on from `code` adds.
  int Height(int code) const { return FHeight[code]; }
  int Children(int code) const { return FChildren[code]; }
  // Counts the times the table was started afresh.
  int Resets() const { return FResets; }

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
    FParent[added] = static_cast<uint16_t>(code);
    FHeight[added] = 0;
    FChildren[added] = 0;
    ++FChildren[code];
    for (int node = code, height = 1; FHeight[node] < height; node = FParent[node], ++height) {
      FHeight[node] = static_cast<uint16_t>(height);
      if (node < FClearCode) break;  // a single index: the root of its strings
    }
  }

 private:
  void Reset() {
    for (size_t slot : FUsed) FChild[slot] = 0;
    FUsed.clear();
    std::fill(FFirst.begin(), FFirst.begin() + FClearCode, 0);
    std::fill(FHeight.begin(), FHeight.begin() + FClearCode, 0);
    std::fill(FChildren.begin(), FChildren.begin() + FClearCode, 0);
    FFreeEntry = FClearCode + 2;
    ++FResets;
  }
  int FClearCode = 0;
  int FFreeEntry = 0;
  int FResets = 0;
  std::vector<uint16_t> FChild;  // 0: none (codes below ClearCode + 2 are never children)
  std::vector<size_t> FUsed;
  std::vector<uint16_t> FFirst, FNext, FParent, FHeight, FChildren;
  std::vector<uint8_t> FLast;
};

namespace {

// Each first index a string may start with is searched with this share of the steps.
constexpr int kFirstShare = 4;

// Which palette entries will do for each pixel, and how far they are from it.
class TAllowed {
 public:
  TAllowed(const TPixelChoices& pixels, const std::vector<TPerceptualPoint>& palette, int transparentIndex)
      : FPixels(pixels), FPalette(palette), FTransparentIndex(transparentIndex) {
    for (size_t index = 0; index < palette.size(); ++index)
      FByLuma.emplace_back(palette[index].Y, static_cast<int>(index));
    std::sort(FByLuma.begin(), FByLuma.end());
    // Only entries whose luma alone lies within a pixel's limit can do for it.
    const size_t count = pixels.Nearest.size();
    FFrom.resize(count);
    FTo.resize(count);
    for (size_t i = 0; i < count; ++i) {
      const TPerceptualPoint& source = pixels.Source[i];
      // Widened a little, so that rounding never leaves out the nearest entry.
      const float reach =
          std::sqrt(std::max(pixels.Limit[i], PerceptualDistance(source, palette[pixels.Nearest[i]]))) * 1.001f + 0.01f;
      const auto below = [](const std::pair<float, int>& entry, float y) { return entry.first < y; };
      const auto from = std::lower_bound(FByLuma.begin(), FByLuma.end(), source.Y - reach, below);
      const auto to = std::lower_bound(from, FByLuma.end(), std::nextafter(source.Y + reach, INFINITY), below);
      FFrom[i] = static_cast<uint16_t>(from - FByLuma.begin());
      FTo[i] = static_cast<uint16_t>(to - FByLuma.begin());
    }
  }
  // The distance of entry `index` from pixel `i`'s colour, or a negative number when
  // the entry will not do.
  float operator()(int index, size_t i) const {
    if (index == FTransparentIndex) return FPixels.MayStay[i] ? 0.0f : -1.0f;
    if (index >= static_cast<int>(FPalette.size())) return -1.0f;
    const float distance = PerceptualDistance(FPixels.Source[i], FPalette[index]);
    return index == FPixels.Nearest[i] || distance <= FPixels.Limit[i] ? distance : -1.0f;
  }
  // The entries that may do for pixel `i`: Candidate(i, k) for k below Candidates(i)
  // (the transparent index last, where the pixel may stay).
  int Candidates(size_t i) const { return FTo[i] - FFrom[i] + (FTransparentIndex >= 0 && FPixels.MayStay[i] ? 1 : 0); }
  int Candidate(size_t i, int k) const {
    return k < FTo[i] - FFrom[i] ? FByLuma[FFrom[i] + k].second : FTransparentIndex;
  }

 private:
  const TPixelChoices& FPixels;
  const std::vector<TPerceptualPoint>& FPalette;
  int FTransparentIndex;
  std::vector<std::pair<float, int>> FByLuma;  // the palette's entries by luma
  std::vector<uint16_t> FFrom, FTo;            // each pixel's entries in FByLuma
};

// The string of the table that goes on from a code, pixel by pixel, through
// entries that will do, at the least cost per pixel: the error of its pixels plus
// `CodeWeight` for the code that writes it, over the pixels it covers. A depth-first
// search of the tree, cut short after a number of steps; the height of each
// subtree leaves out branches that cannot beat the best found.
class TCheapestString {
 public:
  TCheapestString(const TStringTree& tree, const TAllowed& allowed, size_t count, float codeWeight)
      : FTree(tree), FAllowed(allowed), FCount(count), FCodeWeight(codeWeight) {}

  // Searches from `code`, which covers `length` pixels with `error`, pixel `start`
  // next; the indices that go on best are in Best() (none: end at `code`).
  void Search(int code, size_t start, size_t length, float error, int steps) {
    FBest.clear();
    FBestCost = (error + FCodeWeight) / static_cast<float>(length);
    FStack.clear();
    Push(code, start, error);
    while (!FStack.empty()) {
      const size_t depth = FStack.size() - 1;
      const size_t i = start + depth;
      TLevel& level = FStack.back();
      // The next child that will do and may beat the best: from the code's children,
      // or, where it has more of them, from the entries that may do for the pixel.
      int child = 0;
      float distance = -1;
      while (steps > 0 && i < FCount) {
        if (level.ByCandidates) {
          if (level.Next >= FAllowed.Candidates(i)) break;
          child = FTree.Child(level.Code, FAllowed.Candidate(i, level.Next++));
          if (!child) continue;
        } else {
          if (!level.Next) break;
          child = level.Next;
          level.Next = FTree.NextSibling(child);
        }
        // At best the rest of the subtree adds its pixels without error.
        const auto most = static_cast<float>(length + depth + 1 + FTree.Height(child));
        if ((level.Error + FCodeWeight) / most >= FBestCost) continue;
        distance = FAllowed(FTree.LastIndex(child), i);
        if (distance >= 0 && (level.Error + distance + FCodeWeight) / most < FBestCost) break;
        distance = -1;
      }
      if (distance < 0) {
        FStack.pop_back();
        continue;
      }
      --steps;
      const float sum = level.Error + distance;
      Push(child, i + 1, sum);
      const float cost = (sum + FCodeWeight) / static_cast<float>(length + depth + 1);
      if (cost < FBestCost) {
        FBest.resize(depth + 1);
        for (size_t d = 1; d < FStack.size(); ++d) FBest[d - 1] = static_cast<uint8_t>(FTree.LastIndex(FStack[d].Code));
        FBestCost = cost;
      }
    }
  }
  const std::vector<uint8_t>& Best() const { return FBest; }
  float BestCost() const { return FBestCost; }

 private:
  struct TLevel {
    int Code;           // where the string stands
    bool ByCandidates;  // its children are looked up by the pixel's candidates
    int Next;           // the next child, or the next candidate, to try
    float Error;        // of the string so far
  };
  void Push(int code, size_t i, float error) {
    const bool byCandidates = i < FCount && FTree.Children(code) > FAllowed.Candidates(i);
    FStack.push_back({code, byCandidates, byCandidates ? 0 : FTree.FirstChild(code), error});
  }
  const TStringTree& FTree;
  const TAllowed& FAllowed;
  size_t FCount;
  float FCodeWeight;
  std::vector<TLevel> FStack;
  std::vector<uint8_t> FBest;
  float FBestCost = 0;
};

}  // namespace

TIndexChooser::TIndexChooser() : FTree(std::make_unique<TStringTree>()) {}
TIndexChooser::~TIndexChooser() = default;

std::vector<uint8_t> ChooseIndices(const TPixelChoices& pixels, const std::vector<TPerceptualPoint>& palette,
                                   int transparentIndex, int searchSteps, float codeWeight) {
  std::vector<uint8_t> chosen;
  TIndexChooser chooser;
  chooser.SetSearch(searchSteps, codeWeight);
  chooser.Choose(pixels, palette, transparentIndex, chosen);
  return chosen;
}

void TIndexChooser::Choose(const TPixelChoices& pixels, const std::vector<TPerceptualPoint>& palette,
                           int transparentIndex, std::vector<uint8_t>& chosen) {
  const size_t count = pixels.Nearest.size();
  chosen.resize(count);
  if (count == 0) return;
  int bits = 1;
  while ((1 << bits) < static_cast<int>(palette.size()) + (transparentIndex >= 0 ? 1 : 0)) ++bits;
  FTree->Start(1 << std::max(bits, 2));
  if (FSearchSteps > 0) {
    ChooseLongest(pixels, palette, transparentIndex, chosen);
    return;
  }
  TStringTree& tree = *FTree;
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

void TIndexChooser::ChooseLongest(const TPixelChoices& pixels, const std::vector<TPerceptualPoint>& palette,
                                  int transparentIndex, std::vector<uint8_t>& chosen) {
  TStringTree& tree = *FTree;
  const size_t count = pixels.Nearest.size();
  const TAllowed allowed{pixels, palette, transparentIndex};
  TCheapestString cheapest(tree, allowed, count, FCodeWeight);
  std::vector<uint8_t> path;
  int prefix = -1;  // the string before, once there is one
  for (size_t i = 0; i < count;) {
    // The first index of a string: of the entries that will do, the one whose
    // strings cost least per pixel. Not one the string before goes on with: the
    // coder would go on.
    int first = -1;
    float best = 0;
    path.clear();
    const auto consider = [&](int index) {
      const float distance = allowed(index, i);
      if (distance < 0 || (prefix >= 0 && tree.Child(prefix, index))) return;
      if (tree.FirstChild(index) && i + 1 < count) {
        cheapest.Search(index, i + 1, 1, distance, FSearchSteps / kFirstShare);
      } else if (first >= 0 && distance + FCodeWeight >= best) {
        return;
      } else {
        cheapest.Search(index, i + 1, 1, distance, 0);
      }
      if (first < 0 || cheapest.BestCost() < best) {
        first = index, best = cheapest.BestCost();
        path = cheapest.Best();
      }
    };
    for (int k = 0; k < allowed.Candidates(i); ++k) consider(allowed.Candidate(i, k));
    if (first < 0) {  // every entry that will do goes on with the string before
      float nearest = 0;
      for (int child = tree.FirstChild(prefix); child; child = tree.NextSibling(child)) {
        const float distance = allowed(tree.LastIndex(child), i);
        if (distance >= 0 && (first < 0 || distance < nearest)) first = tree.LastIndex(child), nearest = distance;
      }
      chosen[i++] = static_cast<uint8_t>(first);
      prefix = tree.Child(prefix, first);
      continue;
    }
    if (prefix >= 0) {
      const int resets = tree.Resets();
      tree.Grow(prefix, first);
      if (tree.Resets() != resets) path.clear();  // the table started afresh: its strings are gone
    }
    chosen[i++] = static_cast<uint8_t>(first);
    int code = first;
    size_t length = 1;
    float error = allowed(first, i - 1);
    // Along the string found, then on from where it ends while that costs less per
    // pixel (a search cut short, or strings the one before added).
    while (!path.empty()) {
      for (uint8_t index : path) {
        error += allowed(index, i);
        chosen[i++] = index;
        code = tree.Child(code, index);
      }
      length += path.size();
      if (i >= count) break;
      cheapest.Search(code, i, length, error, FSearchSteps);
      path = cheapest.Best();
    }
    prefix = code;
  }
}

}  // namespace cw
