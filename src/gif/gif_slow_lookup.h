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
// built on first use, 32-wide boxes from the whole palette and 8-wide boxes from
// their 32-wide parent's entries.
#pragma once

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
  struct TBox {
    int32_t Start = -1;  // first candidate in the store; -1 = not built yet
    int32_t Count = 0;
  };
  // Appends to `store` the candidates of [from, from + count) that pass the test for
  // the box with corner (red, green, blue) and edge `size`.
  static void KeepCandidates(const TCandidate* from, int count, int red, int green, int blue, int size,
                             std::vector<TCandidate>& store);
  const TBox& CoarseBox(int red, int green, int blue);
  const TBox& FineBox(int red, int green, int blue);

  TPaletteEntries FPalette;
  std::vector<TCandidate> FEntries;
  std::vector<TBox> FCoarse;  // 8 x 8 x 8 boxes of 32
  std::vector<TBox> FFine;    // 32 x 32 x 32 boxes of 8
  std::vector<TCandidate> FCoarseStore;
  std::vector<TCandidate> FFineStore;
};

}  // namespace cw
