// Nearest palette entry, exactly: the stand-in for the platform's
// nearest-palette-colour query.
//
// Distance rule: squared Euclidean distance over red, green and blue; on a tie the
// lowest palette index wins.
//
// Scanning the whole palette for every pixel is too slow for per-pixel use, so the
// lookup keeps, per box of colour space, the entries that can be nearest to some
// colour of the box: an entry is kept when its smallest possible distance to the box
// is at most the smallest "largest possible distance" of any entry. Every entry that
// is nearest (or tied nearest) for a colour of the box passes that test, so scanning
// the kept entries in index order gives exactly the full search's answer. Boxes are
// built on first use, each from its parent's entries: 32-wide boxes from the whole
// palette, 16-wide from 32-wide, 8-wide from 16-wide. An 8-wide box keeps its entries
// in groups of four (padded with copies of its last entry), 16 bytes a group, so that
// four distances are computed at once and the groups of a frame stay in cache.
//
// A small palette (up to 32 entries) needs none of this: all its entries are
// scanned for every colour, or, when they are all greys, the answer is read from a
// table by the colour's component sum.
//
// Dithering asks for the same colours again and again (smooth areas, flat screen
// content), so the latest answer per slot of a small table keyed by the colour is
// kept and a repeated colour skips the box and the scan altogether.
//
// The box tables, candidate stores and recent answers live in a workspace taken from
// a shared pool and handed back (emptied, memory kept) when the lookup is destroyed,
// so a lookup per frame costs no fresh allocation and no page faults. A workspace
// belongs to one lookup at a time, so lookups on different threads never share one.
#pragma once

#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "gif/gif_color_lookup.h"

namespace cw {

namespace slow_lookup_detail {
// Per component value: bit i of value >> 3 moved to bit 3i.
constexpr std::array<uint16_t, 256> FineSpreadTable() {
  std::array<uint16_t, 256> table{};
  for (int v = 0; v < 256; ++v)
    for (int bit = 0; bit < 5; ++bit) table[v] = uint16_t(table[v] | (((v >> (3 + bit)) & 1) << (3 * bit)));
  return table;
}
}  // namespace slow_lookup_detail

// How a box's candidates are scanned: four at a time (SSE2, or plain C++ without
// it) or eight at a time with AVX2. Every scan gives the same answer; the fastest
// one the processor has is used, the other stays for checking.
enum TNearestScan { nsPortable, nsWide };

class TSlowColorLookup final : public TColorLookup {
 public:
  explicit TSlowColorLookup(const TPaletteEntries& palette, TNearestScan scan = BestScan());
  ~TSlowColorLookup() override;

  int Lookup(int red, int green, int blue, TRGBQuad& chosen) override {
    if (FGreys) {
      const int sum = red + green + blue;
      chosen = FGreyBySum[sum];
      return FIndexBySum[sum];
    }
    if (FWholeGroups > 0) {
      const int index = FWide ? NearestWide(FWhole.data(), FWholeGroups, red, green, blue)
                              : Nearest(FWhole.data(), FWholeGroups, red, green, blue);
      chosen = FPalette[index];
      return index;
    }
    const uint32_t colour = uint32_t(red) | uint32_t(green) << 8 | uint32_t(blue) << 16;
    TRecent& recent = FRecent[RecentSlot(red, green, blue)];
    if (recent.Colour == colour) {
      chosen = {recent.Blue, recent.Green, recent.Red, FPalette[recent.Index].Reserved};
      return recent.Index;
    }
    uint32_t box = FFineBoxes[FineBoxOf(red, green, blue)];
    if (box == 0) box = BuildFineBox(red, green, blue);
    const TCandidateGroup* groups = FGroups + (box >> kCountBits);
    const int index = FWide ? NearestWide(groups, box & kCountMask, red, green, blue)
                            : Nearest(groups, box & kCountMask, red, green, blue);
    chosen = FPalette[index];
    recent = {colour, chosen.Blue, chosen.Green, chosen.Red, uint8_t(index)};
    return index;
  }

  // The same answer by scanning the whole palette (for checks and one-off use).
  int NearestByFullSearch(int red, int green, int blue) const;

  // nsWide where the processor has AVX2, else nsPortable.
  static TNearestScan BestScan();

 private:
  struct TCandidate {
    uint8_t Red, Green, Blue, Index;
  };
  // Four candidates j = 0..3: RedGreen holds red j, green j at 2j, 2j + 1 and
  // BlueIndex blue j, index j likewise, so that widened to 16 bits each pair is one
  // lane of a multiply-add.
  struct alignas(16) TCandidateGroup {
    uint8_t RedGreen[8];
    uint8_t BlueIndex[8];
  };
  // Every box has at least this many groups: computing them without a loop keeps the
  // common case free of hard-to-predict branches.
  static constexpr uint32_t kMinGroups = 3;

  // The least key distance * 256 + index over the `count` groups, its index being the
  // nearest entry with the lowest index. Distances are below 2^18, keys below 2^26.
  static int Nearest(const TCandidateGroup* group, uint32_t count, int red, int green, int blue) {
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    const __m128i redGreen = _mm_set1_epi32(red | green << 16);
    const __m128i blueZero = _mm_set1_epi32(blue);
    const __m128i lowHalves = _mm_set1_epi32(0xFFFF);
    // Keys offset by the bits of 1.0f are the bits of normal positive floats, whose
    // order is the keys' order: the single-instruction float minimum picks the least.
    const __m128i floatOne = _mm_set1_epi32(0x3F800000);
    auto key = [&](const TCandidateGroup& g) {
      const __m128i bytes = _mm_load_si128(reinterpret_cast<const __m128i*>(&g));
      const __m128i dRedGreen = _mm_sub_epi16(_mm_unpacklo_epi8(bytes, zero), redGreen);
      const __m128i dBlueIndex = _mm_sub_epi16(_mm_unpackhi_epi8(bytes, zero), blueZero);
      const __m128i dBlue = _mm_and_si128(dBlueIndex, lowHalves);
      const __m128i distance = _mm_add_epi32(_mm_madd_epi16(dRedGreen, dRedGreen), _mm_madd_epi16(dBlue, dBlue));
      const __m128i index = _mm_add_epi32(_mm_srli_epi32(dBlueIndex, 16), floatOne);
      return _mm_castsi128_ps(_mm_add_epi32(_mm_slli_epi32(distance, 8), index));
    };
    __m128 best = _mm_min_ps(_mm_min_ps(key(group[0]), key(group[1])), key(group[2]));
    for (uint32_t i = kMinGroups; i < count; ++i) best = _mm_min_ps(best, key(group[i]));
    best = _mm_min_ps(best, _mm_shuffle_ps(best, best, 0x4E));  // lanes 2, 3, 0, 1
    best = _mm_min_ps(best, _mm_shuffle_ps(best, best, 0xB1));  // lanes 1, 0, 3, 2
    return _mm_cvtsi128_si32(_mm_castps_si128(best)) & 255;
#else
    int best = INT_MAX;
    for (uint32_t i = 0; i < count; ++i)
      for (int j = 0; j < 4; ++j) {
        const int dr = group[i].RedGreen[2 * j] - red, dg = group[i].RedGreen[2 * j + 1] - green;
        const int db = group[i].BlueIndex[2 * j] - blue;
        const int key = (dr * dr + dg * dg + db * db) << 8 | group[i].BlueIndex[2 * j + 1];
        best = key < best ? key : best;
      }
    return best & 255;
#endif
  }

  // A recent answer: the colour (red in the low byte; kNoColour when the slot is
  // empty), the chosen entry's colour (at hand without a further load, which would
  // lengthen the dither's chain from one pixel to the next) and its index.
  struct TRecent {
    uint32_t Colour;
    uint8_t Blue, Green, Red, Index;
  };
  static constexpr uint32_t kNoColour = ~0u;
  // 256 KB: a dithered gradient keeps coming back to tens of thousands of colours
  // (nearly nine in ten of its lookups answered here, against three in four with
  // 4096 slots).
  static constexpr int kRecentBits = 15;
  // Mostly the low bits of each component: the colours of one area differ there.
  static int RecentSlot(int red, int green, int blue) {
    return (red ^ (green << 4) ^ (blue << 7)) & ((1 << kRecentBits) - 1);
  }

  // The same answer, two groups a step, for processors with AVX2.
  static int NearestWide(const TCandidateGroup* group, uint32_t count, int red, int green, int blue);

  struct TWorkspace;
  struct TWorkspaceReturn {
    void operator()(TWorkspace* workspace) const;
  };

  // A built box is (first candidate or group in its store) << kCountBits | count;
  // every box keeps at least one entry, so 0 means "not built yet".
  static constexpr int kCountBits = 9;
  static constexpr uint32_t kCountMask = (1u << kCountBits) - 1;

  // The 8-wide boxes are numbered with the bits of the three components interleaved,
  // so that boxes near in colour are near in memory and a frame's boxes share cache lines.
  static constexpr std::array<uint16_t, 256> kFineSpread = slow_lookup_detail::FineSpreadTable();
  static int FineBoxOf(int red, int green, int blue) {
    return (kFineSpread[red] << 2) | (kFineSpread[green] << 1) | kFineSpread[blue];
  }
  static int BoxOf(int red, int green, int blue, int shift) {
    const int bits = 8 - shift;
    return (red >> shift) | ((green >> shift) << bits) | ((blue >> shift) << (2 * bits));
  }
  // Appends to `out` the candidates of [from, from + count) that pass the test for
  // the box containing (red, green, blue) of width 1 << shift.
  static void KeepCandidates(const TCandidate* from, int count, int red, int green, int blue, int shift,
                             std::vector<TCandidate>& out);
  // The candidates of the 32-wide (level 0) or 16-wide (level 1) box holding the
  // colour, built when missing.
  const TCandidate* Candidates(int level, int red, int green, int blue, int& count);
  // Builds the 8-wide box holding the colour; answers its packed entry.
  uint32_t BuildFineBox(int red, int green, int blue);
  // Candidates first..first + 3 of `count` as one group.
  static TCandidateGroup GroupAt(const TCandidate* candidates, int count, int first);
  // Stores `count` candidates as groups for every 8-wide box inside the box of width
  // 1 << shift holding the colour; answers their packed entry.
  uint32_t StoreGroups(const TCandidate* kept, int count, int red, int green, int blue, int shift);
  // Fills FIndexBySum and FGreyBySum for a palette of greys.
  void BuildGreyTables();

  TPaletteEntries FPalette;
  std::unique_ptr<TWorkspace, TWorkspaceReturn> FWork;
  // The workspace's 8-wide box table and group store, for the inlined lookup.
  const uint32_t* FFineBoxes;
  const TCandidateGroup* FGroups;
  TRecent* FRecent;
  bool FWide;  // scanning with NearestWide
  // A palette of at most 4 * kWholeGroups entries is scanned whole for every colour,
  // in FWholeGroups groups (0 for larger palettes): a few multiply-adds take fewer
  // steps than the recent answers and the boxes, whose tables sit in slower cache.
  static constexpr uint32_t kWholeGroups = 8;
  std::array<TCandidateGroup, kWholeGroups> FWhole{};
  uint32_t FWholeGroups = 0;
  // A small palette of greys only answers from tables by component sum: the squared
  // distance to (L, L, L) is r² + g² + b² - 2L(r + g + b) + 3L², in which the first
  // part is the same for every entry, so the nearest entry depends on the sum alone.
  bool FGreys = false;
  std::array<uint8_t, 766> FIndexBySum{};
  std::array<TRGBQuad, 766> FGreyBySum{};
};

}  // namespace cw
