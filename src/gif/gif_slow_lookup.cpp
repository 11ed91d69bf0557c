#include "gif/gif_slow_lookup.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

namespace cw {

namespace {

int Squared(int v) { return v * v; }

// Smallest and largest distance of `c` to any point of [lo, hi].
int NearestGap(int c, int lo, int hi) { return std::max(std::max(lo - c, c - hi), 0); }
int FarthestGap(int c, int lo, int hi) { return std::max(std::abs(c - lo), std::abs(c - hi)); }

}  // namespace

struct TSlowColorLookup::TWorkspace {
  // Per level (32-, 16-, 8-wide) the packed box entries and the boxes built since
  // the workspace was taken, so that handing it back clears only those.
  std::array<std::vector<uint32_t>, 3> Boxes{std::vector<uint32_t>(8 * 8 * 8), std::vector<uint32_t>(16 * 16 * 16),
                                             std::vector<uint32_t>(32 * 32 * 32)};
  std::array<std::vector<uint32_t>, 3> Built;
  std::array<std::vector<TCandidate>, 2> Stores;  // candidates of the 32- and 16-wide boxes
  std::vector<TCandidateGroup> Groups;            // candidates of the 8-wide boxes
  std::vector<TCandidate> Entries;                // the whole palette
  std::vector<TCandidate> Scratch;

  void Clear() {
    for (size_t level = 0; level < Boxes.size(); ++level) {
      for (uint32_t box : Built[level]) Boxes[level][box] = 0;
      Built[level].clear();
    }
    for (auto& store : Stores) store.clear();
    Groups.clear();
    Entries.clear();
  }
};

namespace {

// Workspaces handed back, kept for the next lookup; a few cover the threads that
// reduce frames at the same time.
struct TWorkspacePool {
  std::mutex Mutex;
  std::vector<void*> Free;
  static constexpr size_t kKept = 4;
};

TWorkspacePool& Pool() {
  static TWorkspacePool* pool = new TWorkspacePool;  // never destroyed: lookups may outlive static teardown
  return *pool;
}

}  // namespace

void TSlowColorLookup::TWorkspaceReturn::operator()(TWorkspace* workspace) const {
  workspace->Clear();
  TWorkspacePool& pool = Pool();
  {
    const std::lock_guard<std::mutex> lock(pool.Mutex);
    if (pool.Free.size() < TWorkspacePool::kKept) {
      try {
        pool.Free.push_back(workspace);
        return;
      } catch (...) {
        // No room to keep it: free it below.
      }
    }
  }
  delete workspace;
}

TSlowColorLookup::TSlowColorLookup(const TPaletteEntries& palette)
    : TColorLookup(static_cast<int>(std::min<size_t>(palette.size(), 256))),
      FPalette(palette.begin(), palette.begin() + FColors) {
  TWorkspacePool& pool = Pool();
  {
    const std::lock_guard<std::mutex> lock(pool.Mutex);
    if (!pool.Free.empty()) {
      FWork.reset(static_cast<TWorkspace*>(pool.Free.back()));
      pool.Free.pop_back();
    }
  }
  if (!FWork) FWork.reset(new TWorkspace);
  for (int i = 0; i < FColors; ++i)
    FWork->Entries.push_back({FPalette[i].Red, FPalette[i].Green, FPalette[i].Blue, uint8_t(i)});
  FFineBoxes = FWork->Boxes[2].data();
  FGroups = FWork->Groups.data();
}

TSlowColorLookup::~TSlowColorLookup() = default;

void TSlowColorLookup::KeepCandidates(const TCandidate* from, int count, int red, int green, int blue, int shift,
                                      std::vector<TCandidate>& out) {
  const int mask = ~((1 << shift) - 1), extent = (1 << shift) - 1;
  const int r0 = red & mask, g0 = green & mask, b0 = blue & mask;
  const int r1 = r0 + extent, g1 = g0 + extent, b1 = b0 + extent;
  int bound = INT_MAX;
  for (int i = 0; i < count; ++i) {
    const TCandidate& c = from[i];
    bound = std::min(bound, Squared(FarthestGap(c.Red, r0, r1)) + Squared(FarthestGap(c.Green, g0, g1)) +
                                Squared(FarthestGap(c.Blue, b0, b1)));
  }
  // Written without branches: whether an entry is kept is hard to predict.
  const size_t first = out.size();
  out.resize(first + static_cast<size_t>(count));
  TCandidate* kept = out.data() + first;
  size_t n = 0;
  for (int i = 0; i < count; ++i) {
    const TCandidate c = from[i];
    kept[n] = c;
    n += Squared(NearestGap(c.Red, r0, r1)) + Squared(NearestGap(c.Green, g0, g1)) +
             Squared(NearestGap(c.Blue, b0, b1)) <=
         bound;
  }
  out.resize(first + n);
}

const TSlowColorLookup::TCandidate* TSlowColorLookup::Candidates(int level, int red, int green, int blue,
                                                                 int& count) {
  TWorkspace& w = *FWork;
  std::vector<TCandidate>& store = w.Stores[level];
  const int shift = 5 - level;
  const uint32_t boxIndex = static_cast<uint32_t>(BoxOf(red, green, blue, shift));
  uint32_t box = w.Boxes[level][boxIndex];
  if (box == 0) {
    int parentCount = FColors;
    const TCandidate* parent = level == 0 ? w.Entries.data() : Candidates(level - 1, red, green, blue, parentCount);
    const size_t start = store.size();
    KeepCandidates(parent, parentCount, red, green, blue, shift, store);
    w.Built[level].push_back(boxIndex);
    box = static_cast<uint32_t>(start << kCountBits | (store.size() - start));
    w.Boxes[level][boxIndex] = box;
  }
  count = static_cast<int>(box & kCountMask);
  return store.data() + (box >> kCountBits);
}

uint32_t TSlowColorLookup::BuildFineBox(int red, int green, int blue) {
  TWorkspace& w = *FWork;
  int parentCount = 0;
  const TCandidate* parent = Candidates(1, red, green, blue, parentCount);
  std::vector<TCandidate>& kept = w.Scratch;
  kept.clear();
  KeepCandidates(parent, parentCount, red, green, blue, 3, kept);
  const size_t start = w.Groups.size();
  const size_t groups = std::max<size_t>((kept.size() + 3) / 4, kMinGroups);
  // Grow first, so that FGroups is never left pointing at freed memory.
  if (start + groups > w.Groups.capacity()) w.Groups.reserve(std::max(start + groups, 2 * w.Groups.capacity()));
  FGroups = w.Groups.data();
  for (size_t first = 0; first < 4 * groups; first += 4) {
    TCandidateGroup group{};
    for (size_t lane = 0; lane < 4; ++lane) {
      // Lanes past the last entry repeat it; a repeat never changes the answer.
      const TCandidate& c = kept[std::min(first + lane, kept.size() - 1)];
      group.RedGreen[2 * lane] = c.Red;
      group.RedGreen[2 * lane + 1] = c.Green;
      group.BlueIndex[2 * lane] = c.Blue;
      group.BlueIndex[2 * lane + 1] = c.Index;
    }
    w.Groups.push_back(group);
  }
  const uint32_t boxIndex = static_cast<uint32_t>(BoxOf(red, green, blue, 3));
  w.Built[2].push_back(boxIndex);
  const uint32_t box = static_cast<uint32_t>(start << kCountBits | (w.Groups.size() - start));
  w.Boxes[2][boxIndex] = box;
  return box;
}

int TSlowColorLookup::NearestByFullSearch(int red, int green, int blue) const {
  int best = 0;
  int bestDistance = INT_MAX;
  for (int i = 0; i < FColors; ++i) {
    const TRGBQuad& e = FPalette[i];
    const int distance = Squared(e.Red - red) + Squared(e.Green - green) + Squared(e.Blue - blue);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = i;
    }
  }
  return best;
}

}  // namespace cw
