#include "gif/gif_slow_lookup.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace cw {

namespace {

int Squared(int v) { return v * v; }

// Smallest and largest distance of `c` to any point of [lo, lo + size - 1].
int NearestGap(int c, int lo, int size) {
  const int hi = lo + size - 1;
  return c < lo ? lo - c : (c > hi ? c - hi : 0);
}
int FarthestGap(int c, int lo, int size) { return std::max(std::abs(c - lo), std::abs(c - (lo + size - 1))); }

}  // namespace

TSlowColorLookup::TSlowColorLookup(const TPaletteEntries& palette)
    : TColorLookup(static_cast<int>(std::min<size_t>(palette.size(), 256))),
      FPalette(palette.begin(), palette.begin() + FColors),
      FCoarse(8 * 8 * 8),
      FFine(32 * 32 * 32) {
  for (int i = 0; i < FColors; ++i)
    FEntries.push_back({FPalette[i].Red, FPalette[i].Green, FPalette[i].Blue, uint8_t(i)});
}

void TSlowColorLookup::KeepCandidates(const TCandidate* from, int count, int red, int green, int blue,
                                      int size, std::vector<TCandidate>& store) {
  int bound = INT_MAX;
  for (int i = 0; i < count; ++i) {
    const TCandidate& c = from[i];
    const int farthest = Squared(FarthestGap(c.Red, red, size)) + Squared(FarthestGap(c.Green, green, size)) +
                         Squared(FarthestGap(c.Blue, blue, size));
    bound = std::min(bound, farthest);
  }
  for (int i = 0; i < count; ++i) {
    const TCandidate c = from[i];
    const int nearest = Squared(NearestGap(c.Red, red, size)) + Squared(NearestGap(c.Green, green, size)) +
                        Squared(NearestGap(c.Blue, blue, size));
    if (nearest <= bound) store.push_back(c);
  }
}

const TSlowColorLookup::TBox& TSlowColorLookup::CoarseBox(int red, int green, int blue) {
  TBox& box = FCoarse[(red >> 5) + 8 * (green >> 5) + 64 * (blue >> 5)];
  if (box.Start < 0) {
    box.Start = static_cast<int32_t>(FCoarseStore.size());
    KeepCandidates(FEntries.data(), FColors, red & ~31, green & ~31, blue & ~31, 32, FCoarseStore);
    box.Count = static_cast<int32_t>(FCoarseStore.size()) - box.Start;
  }
  return box;
}

const TSlowColorLookup::TBox& TSlowColorLookup::FineBox(int red, int green, int blue) {
  TBox& box = FFine[(red >> 3) + 32 * (green >> 3) + 1024 * (blue >> 3)];
  if (box.Start < 0) {
    const TBox& parent = CoarseBox(red, green, blue);
    box.Start = static_cast<int32_t>(FFineStore.size());
    KeepCandidates(FCoarseStore.data() + parent.Start, parent.Count, red & ~7, green & ~7, blue & ~7, 8,
                   FFineStore);
    box.Count = static_cast<int32_t>(FFineStore.size()) - box.Start;
  }
  return box;
}

int TSlowColorLookup::Lookup(int red, int green, int blue, TRGBQuad& chosen) {
  const TBox& box = FineBox(red, green, blue);
  const TCandidate* candidates = FFineStore.data() + box.Start;
  int best = candidates[0].Index;
  int bestDistance = INT_MAX;
  for (int i = 0; i < box.Count; ++i) {
    const TCandidate c = candidates[i];
    const int distance = Squared(c.Red - red) + Squared(c.Green - green) + Squared(c.Blue - blue);
    if (distance < bestDistance) {
      bestDistance = distance;
      best = c.Index;
    }
  }
  chosen = FPalette[best];
  return best;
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
