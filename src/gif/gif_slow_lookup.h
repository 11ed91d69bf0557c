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
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "gif/gif_color_lookup.h"

namespace cw {

class TSlowColorLookup final : public TColorLookup {
 public:
  explicit TSlowColorLookup(const TPaletteEntries& palette);
  int Lookup(int red, int green, int blue, TRGBQuad& chosen) override;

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
  struct TBox {
    int32_t Start = -1;  // first candidate (or group) in the store; -1 = not built yet
    int32_t Count = 0;
  };
  // Candidate lists of the 32- and 16-wide boxes.
  struct TLevel {
    int Shift;  // log2 of the box width
    std::vector<TBox> Boxes;
    std::vector<TCandidate> Store;
  };

  static int BoxOf(int red, int green, int blue, int shift) {
    const int bits = 8 - shift;
    return (red >> shift) | ((green >> shift) << bits) | ((blue >> shift) << (2 * bits));
  }
  // Appends to `out` the candidates of [from, from + count) that pass the test for
  // the box containing (red, green, blue) of width 1 << shift.
  static void KeepCandidates(const TCandidate* from, int count, int red, int green, int blue, int shift,
                             std::vector<TCandidate>& out);
  // The candidates of the level-`level` box holding the colour (built when missing).
  const TCandidate* Candidates(int level, int red, int green, int blue, int& count);
  const TBox& FineBox(int red, int green, int blue);

  TPaletteEntries FPalette;
  std::vector<TCandidate> FEntries;
  std::array<TLevel, 2> FLevels;  // 32-wide, 16-wide
  std::vector<TBox> FFine;        // 8-wide boxes
  std::vector<TCandidateGroup> FFineStore;
  std::vector<TCandidate> FScratch;
};

}  // namespace cw
