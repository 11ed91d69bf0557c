#include "gif/gif_slow_lookup.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <mutex>

#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace cw {

namespace {

int Squared(int v) { return v * v; }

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
  std::vector<TRecent> Recent = std::vector<TRecent>(size_t(1) << kRecentBits, TRecent{kNoColour, 0, 0, 0, 0});

  void Clear() {
    for (size_t level = 0; level < Boxes.size(); ++level) {
      for (uint32_t box : Built[level]) Boxes[level][box] = 0;
      Built[level].clear();
    }
    for (auto& store : Stores) store.clear();
    Groups.clear();
    Entries.clear();
    std::fill(Recent.begin(), Recent.end(), TRecent{kNoColour, 0, 0, 0, 0});
  }
};

namespace {

// Workspaces handed back, kept for the next lookup; a few cover the threads that
// reduce frames at the same time.
struct TWorkspacePool {
  std::mutex Mutex;
  std::vector<void*> Free;  // TSlowColorLookup::TWorkspace, a type private to the lookup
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

TSlowColorLookup::TSlowColorLookup(const TPaletteEntries& palette, TNearestScan scan)
    : TColorLookup(static_cast<int>(std::min<size_t>(palette.size(), 256))),
      FPalette(palette.begin(), palette.begin() + FColors),
      FWide(scan == nsWide && BestScan() == nsWide) {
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
  FRecent = FWork->Recent.data();
  if (FColors > 0 && FColors <= static_cast<int>(4 * kWholeGroups)) {
    FWholeGroups = std::max<uint32_t>((FColors + 3) / 4, kMinGroups);
    for (uint32_t g = 0; g < FWholeGroups; ++g)
      FWhole[g] = GroupAt(FWork->Entries.data(), FColors, static_cast<int>(4 * g));
    FGreys = std::all_of(FPalette.begin(), FPalette.end(),
                         [](const TRGBQuad& e) { return e.Red == e.Green && e.Green == e.Blue; });
    if (FGreys) BuildGreyTables();
  }
}

void TSlowColorLookup::BuildGreyTables() {
  // Nearest: the least (3L - sum)², that is the least |3L - sum|; the lowest index on a tie.
  for (int sum = 0; sum < static_cast<int>(FIndexBySum.size()); ++sum) {
    int best = 0, bestKey = INT_MAX;
    for (int i = 0; i < FColors; ++i) {
      const int key = std::abs(3 * FPalette[i].Red - sum);
      if (key < bestKey) {
        bestKey = key;
        best = i;
      }
    }
    FIndexBySum[sum] = static_cast<uint8_t>(best);
    FGreyBySum[sum] = FPalette[best];
  }
}

TSlowColorLookup::~TSlowColorLookup() = default;

#if defined(__x86_64__) && defined(__GNUC__)

TNearestScan TSlowColorLookup::BestScan() {
  static const TNearestScan best = __builtin_cpu_supports("avx2") ? nsWide : nsPortable;
  return best;
}

namespace {

// Keys of two groups of four candidates (one group per 128-bit half): distance * 256
// + index, as Nearest computes them for one but without the float offset, since
// AVX2 has an unsigned integer minimum (one cycle, against four for the float one).
__attribute__((target("avx2"))) inline __m256i WideKeys(const void* twoGroups, __m256i redGreen, __m256i blueZero) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i bytes = _mm256_loadu_si256(static_cast<const __m256i*>(twoGroups));
  const __m256i dRedGreen = _mm256_sub_epi16(_mm256_unpacklo_epi8(bytes, zero), redGreen);
  const __m256i dBlueIndex = _mm256_sub_epi16(_mm256_unpackhi_epi8(bytes, zero), blueZero);
  const __m256i dBlue = _mm256_and_si256(dBlueIndex, _mm256_set1_epi32(0xFFFF));
  const __m256i distance = _mm256_add_epi32(_mm256_madd_epi16(dRedGreen, dRedGreen), _mm256_madd_epi16(dBlue, dBlue));
  return _mm256_add_epi32(_mm256_slli_epi32(distance, 8), _mm256_srli_epi32(dBlueIndex, 16));
}

}  // namespace

__attribute__((target("avx2"))) int TSlowColorLookup::NearestWide(const TCandidateGroup* group, uint32_t count, int red,
                                                                  int green, int blue) {
  // Two groups a step in two independent chains of minima. Every box has at least
  // three groups; an odd last one is taken twice, which changes no minimum.
  const __m256i redGreen = _mm256_set1_epi32(red | green << 16);
  const __m256i blueZero = _mm256_set1_epi32(blue);
  __m256i best = WideKeys(group, redGreen, blueZero);
  __m256i other = WideKeys(group + count - 2, redGreen, blueZero);
  uint32_t i = 2;
  for (; i + 4 <= count; i += 4) {
    best = _mm256_min_epu32(best, WideKeys(group + i, redGreen, blueZero));
    other = _mm256_min_epu32(other, WideKeys(group + i + 2, redGreen, blueZero));
  }
  if (i + 2 <= count) best = _mm256_min_epu32(best, WideKeys(group + i, redGreen, blueZero));
  best = _mm256_min_epu32(best, other);
  __m128i least = _mm_min_epu32(_mm256_castsi256_si128(best), _mm256_extracti128_si256(best, 1));
  least = _mm_min_epu32(least, _mm_shuffle_epi32(least, 0x4E));
  least = _mm_min_epu32(least, _mm_shuffle_epi32(least, 0xB1));
  return _mm_cvtsi128_si32(least) & 255;
}

#else

TNearestScan TSlowColorLookup::BestScan() { return nsPortable; }

int TSlowColorLookup::NearestWide(const TCandidateGroup* group, uint32_t count, int red, int green, int blue) {
  return Nearest(group, count, red, green, blue);
}

#endif

#if defined(__SSE2__)

namespace {

// Four candidates' colours, 16-bit lanes per component (the index lanes cleared).
struct TFourCandidates {
  __m128i Low, High;  // candidates 0 and 1, 2 and 3
};

TFourCandidates Widen(const uint8_t* four) {
  const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(four));
  const __m128i colours = _mm_set_epi16(0, -1, -1, -1, 0, -1, -1, -1);
  const __m128i zero = _mm_setzero_si128();
  return {_mm_and_si128(_mm_unpacklo_epi8(bytes, zero), colours),
          _mm_and_si128(_mm_unpackhi_epi8(bytes, zero), colours)};
}

// Per candidate the sum of the squared 16-bit lanes of its half, candidates 0..3.
__m128i SquaredSums(__m128i low, __m128i high) {
  const __m128i a = _mm_madd_epi16(low, low), b = _mm_madd_epi16(high, high);
  const __m128i sumsA = _mm_add_epi32(a, _mm_srli_epi64(a, 32)), sumsB = _mm_add_epi32(b, _mm_srli_epi64(b, 32));
  return _mm_castps_si128(_mm_shuffle_ps(_mm_castsi128_ps(sumsA), _mm_castsi128_ps(sumsB), 0x88));  // lanes 0, 2, 0, 2
}

__m128i Least(__m128i a, __m128i b) {
  const __m128i aGreater = _mm_cmpgt_epi32(a, b);
  return _mm_or_si128(_mm_and_si128(aGreater, b), _mm_andnot_si128(aGreater, a));
}

}  // namespace

void TSlowColorLookup::KeepCandidates(const TCandidate* from, int count, int red, int green, int blue, int shift,
                                      std::vector<TCandidate>& out) {
  const int mask = ~((1 << shift) - 1), extent = (1 << shift) - 1;
  const int r0 = red & mask, g0 = green & mask, b0 = blue & mask;
  const __m128i lo = _mm_set_epi16(0, short(b0), short(g0), short(r0), 0, short(b0), short(g0), short(r0));
  const __m128i hi = _mm_add_epi16(lo, _mm_set_epi16(0, short(extent), short(extent), short(extent), 0, short(extent),
                                                     short(extent), short(extent)));
  // Whole groups of four: the last is padded with copies of the last candidate, which
  // change neither the bound nor (being skipped) the kept list.
  const int padded = (count + 3) & ~3;
  TCandidate tail[4];
  auto fourAt = [&](int i) {
    if (i + 4 <= count) return reinterpret_cast<const uint8_t*>(from + i);
    for (int j = 0; j < 4; ++j) tail[j] = from[std::min(i + j, count - 1)];
    return reinterpret_cast<const uint8_t*>(tail);
  };
  // The bound: the least over the candidates of the farthest squared distance to the box.
  __m128i bound = _mm_set1_epi32(INT_MAX);
  for (int i = 0; i < padded; i += 4) {
    const TFourCandidates c = Widen(fourAt(i));
    const __m128i farLow = _mm_max_epi16(_mm_sub_epi16(c.Low, lo), _mm_sub_epi16(hi, c.Low));
    const __m128i farHigh = _mm_max_epi16(_mm_sub_epi16(c.High, lo), _mm_sub_epi16(hi, c.High));
    bound = Least(bound, SquaredSums(farLow, farHigh));
  }
  bound = Least(bound, _mm_shuffle_epi32(bound, 0x4E));
  bound = Least(bound, _mm_shuffle_epi32(bound, 0xB1));
  // Kept: the candidates whose nearest squared distance to the box is at most the bound.
  const size_t first = out.size();
  out.resize(first + static_cast<size_t>(padded));
  TCandidate* kept = out.data() + first;
  const __m128i zero = _mm_setzero_si128();
  size_t n = 0;
  for (int i = 0; i < padded; i += 4) {
    const TFourCandidates c = Widen(fourAt(i));
    const __m128i nearLow = _mm_max_epi16(_mm_max_epi16(_mm_sub_epi16(lo, c.Low), _mm_sub_epi16(c.Low, hi)), zero);
    const __m128i nearHigh = _mm_max_epi16(_mm_max_epi16(_mm_sub_epi16(lo, c.High), _mm_sub_epi16(c.High, hi)), zero);
    const int beyond = _mm_movemask_ps(_mm_castsi128_ps(_mm_cmpgt_epi32(SquaredSums(nearLow, nearHigh), bound)));
    // Written without branches: whether an entry is kept is hard to predict.
    for (int j = 0; j < 4; ++j) {
      kept[n] = from[std::min(i + j, count - 1)];
      n += ((beyond >> j) & 1) == 0 && i + j < count;
    }
  }
  out.resize(first + n);
}

#else

namespace {

// Smallest and largest distance of `c` to any point of [lo, hi].
int NearestGap(int c, int lo, int hi) { return std::max(std::max(lo - c, c - hi), 0); }
int FarthestGap(int c, int lo, int hi) { return std::max(std::abs(c - lo), std::abs(c - hi)); }

}  // namespace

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

#endif

const TSlowColorLookup::TCandidate* TSlowColorLookup::Candidates(int level, int red, int green, int blue, int& count) {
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
  // A coarser box whose entries fit in the groups that every search scans anyway gives
  // them to all the 8-wide boxes inside it: filtering further would not shorten a search.
  constexpr int kShared = 4 * kMinGroups;
  int count = 0;
  const TCandidate* coarse = Candidates(0, red, green, blue, count);
  if (count <= kShared) return StoreGroups(coarse, count, red, green, blue, 5);
  const TCandidate* middle = Candidates(1, red, green, blue, count);
  if (count <= kShared) return StoreGroups(middle, count, red, green, blue, 4);
  std::vector<TCandidate>& kept = FWork->Scratch;
  kept.clear();
  KeepCandidates(middle, count, red, green, blue, 3, kept);
  return StoreGroups(kept.data(), static_cast<int>(kept.size()), red, green, blue, 3);
}

TSlowColorLookup::TCandidateGroup TSlowColorLookup::GroupAt(const TCandidate* candidates, int count, int first) {
  TCandidateGroup group{};
  for (int lane = 0; lane < 4; ++lane) {
    // Lanes past the last candidate repeat it; a repeat never changes the answer.
    const TCandidate& c = candidates[std::min(first + lane, count - 1)];
    group.RedGreen[2 * lane] = c.Red;
    group.RedGreen[2 * lane + 1] = c.Green;
    group.BlueIndex[2 * lane] = c.Blue;
    group.BlueIndex[2 * lane + 1] = c.Index;
  }
  return group;
}

uint32_t TSlowColorLookup::StoreGroups(const TCandidate* kept, int count, int red, int green, int blue, int shift) {
  TWorkspace& w = *FWork;
  const size_t start = w.Groups.size();
  const int groups = std::max<int>((count + 3) / 4, kMinGroups);
  // Grow first, so that FGroups is never left pointing at freed memory.
  const size_t needed = start + static_cast<size_t>(groups);
  if (needed > w.Groups.capacity()) w.Groups.reserve(std::max(needed, 2 * w.Groups.capacity()));
  FGroups = w.Groups.data();
  for (int first = 0; first < 4 * groups; first += 4) w.Groups.push_back(GroupAt(kept, count, first));
  const uint32_t box = static_cast<uint32_t>(start << kCountBits | static_cast<uint32_t>(groups));
  const int mask = ~((1 << shift) - 1), end = 1 << shift;
  for (int b = 0; b < end; b += 8)
    for (int g = 0; g < end; g += 8)
      for (int r = 0; r < end; r += 8) {
        const uint32_t boxIndex =
            static_cast<uint32_t>(FineBoxOf((red & mask) + r, (green & mask) + g, (blue & mask) + b));
        w.Built[2].push_back(boxIndex);
        w.Boxes[2][boxIndex] = box;
      }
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
