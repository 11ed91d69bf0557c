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
// in groups of four lanes (padded with copies of its last entry) so that four
// distances are computed at once.
//
// The box tables and candidate stores live in a workspace taken from a shared pool
// and handed back (emptied, memory kept) when the lookup is destroyed, so a lookup
// per frame costs no fresh allocation and no page faults. A workspace belongs to one
// lookup at a time, so lookups on different threads never share one.
#pragma once

#include <climits>
#include <cstdint>
#include <memory>
#include <vector>

#include "gif/gif_color_lookup.h"

namespace cw {

class TSlowColorLookup final : public TColorLookup {
 public:
  explicit TSlowColorLookup(const TPaletteEntries& palette);
  ~TSlowColorLookup() override;

  int Lookup(int red, int green, int blue, TRGBQuad& chosen) override {
    uint32_t box = FFineBoxes[BoxOf(red, green, blue, 3)];
    if (box == 0) box = BuildFineBox(red, green, blue);
    const TCandidateGroup* group = FGroups + (box >> kCountBits);
    const TCandidateGroup* const end = group + (box & kCountMask);
    const float fr = float(red), fg = float(green), fb = float(blue);
    const TFloatLanes r = {fr, fr, fr, fr}, g = {fg, fg, fg, fg}, b = {fb, fb, fb, fb};
    // Per lane the key distance * 256 + index: the least key is the nearest entry with
    // the lowest index. Distances are whole numbers below 2^18, exact in single
    // precision, so keys fit in 26 bits.
    TLanes best = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
    for (; group != end; ++group) {
      const TFloatLanes dr = group->Red - r, dg = group->Green - g, db = group->Blue - b;
      const TLanes key = (__builtin_convertvector(dr * dr + dg * dg + db * db, TLanes) << 8) | group->Index;
      best = key < best ? key : best;
    }
    const int least0 = best[0] < best[1] ? best[0] : best[1];
    const int least1 = best[2] < best[3] ? best[2] : best[3];
    const int index = (least0 < least1 ? least0 : least1) & 255;
    chosen = FPalette[index];
    return index;
  }

  // The same answer by scanning the whole palette (for checks and one-off use).
  int NearestByFullSearch(int red, int green, int blue) const;

 private:
  struct TCandidate {
    uint8_t Red, Green, Blue, Index;
  };
  // Four lanes computed at once (GCC/Clang vector extension, any target).
  using TLanes = int32_t __attribute__((vector_size(16)));
  using TFloatLanes = float __attribute__((vector_size(16)));
  struct TCandidateGroup {
    TFloatLanes Red, Green, Blue;
    TLanes Index;
  };
  struct TWorkspace;
  struct TWorkspaceReturn {
    void operator()(TWorkspace* workspace) const;
  };

  // A built box is (first candidate or group in its store) << kCountBits | count;
  // every box keeps at least one entry, so 0 means "not built yet".
  static constexpr int kCountBits = 9;
  static constexpr uint32_t kCountMask = (1u << kCountBits) - 1;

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

  TPaletteEntries FPalette;
  std::unique_ptr<TWorkspace, TWorkspaceReturn> FWork;
  // The workspace's 8-wide box table and group store, for the inlined lookup.
  const uint32_t* FFineBoxes;
  const TCandidateGroup* FGroups;
};

}  // namespace cw
