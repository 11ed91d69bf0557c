#include "gif/gif_slow_lookup.h"

#include <algorithm>
#include <climits>
#include <cstdlib>

namespace cw {

namespace {

int Squared(int v) { return v * v; }

// Smallest and largest distance of `c` to any point of [lo, hi].
int NearestGap(int c, int lo, int hi) { return std::max(std::max(lo - c, c - hi), 0); }
int FarthestGap(int c, int lo, int hi) { return std::max(std::abs(c - lo), std::abs(c - hi)); }

}  // namespace

TSlowColorLookup::TSlowColorLookup(const TPaletteEntries& palette)
    : TColorLookup(static_cast<int>(std::min<size_t>(palette.size(), 256))),
      FPalette(palette.begin(), palette.begin() + FColors),
      FLevels{TLevel{5, std::vector<TBox>(8 * 8 * 8), {}}, TLevel{4, std::vector<TBox>(16 * 16 * 16), {}}},
      FFine(32 * 32 * 32) {
  for (int i = 0; i < FColors; ++i)
    FEntries.push_back({FPalette[i].Red, FPalette[i].Green, FPalette[i].Blue, uint8_t(i)});
}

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
  TLevel& l = FLevels[level];
  TBox& box = l.Boxes[BoxOf(red, green, blue, l.Shift)];
  if (box.Start < 0) {
    int parentCount = FColors;
    const TCandidate* parent = level == 0 ? FEntries.data() : Candidates(level - 1, red, green, blue, parentCount);
    FScratch.clear();
    KeepCandidates(parent, parentCount, red, green, blue, l.Shift, FScratch);
    box.Start = static_cast<int32_t>(l.Store.size());
    box.Count = static_cast<int32_t>(FScratch.size());
    l.Store.insert(l.Store.end(), FScratch.begin(), FScratch.end());
  }
  count = box.Count;
  return l.Store.data() + box.Start;
}

const TSlowColorLookup::TBox& TSlowColorLookup::FineBox(int red, int green, int blue) {
  TBox& box = FFine[BoxOf(red, green, blue, 3)];
  if (box.Start < 0) {
    int parentCount = 0;
    const TCandidate* parent = Candidates(1, red, green, blue, parentCount);
    std::vector<TCandidate>& kept = FScratch;
    kept.clear();
    KeepCandidates(parent, parentCount, red, green, blue, 3, kept);
    box.Start = static_cast<int32_t>(FFineStore.size());
    box.Count = static_cast<int32_t>((kept.size() + 3) / 4);
    for (size_t first = 0; first < kept.size(); first += 4) {
      TCandidateGroup group{};
      for (size_t lane = 0; lane < 4; ++lane) {
        const TCandidate& c = kept[std::min(first + lane, kept.size() - 1)];
        group.Red[lane] = c.Red;
        group.Green[lane] = c.Green;
        group.Blue[lane] = c.Blue;
        group.Index[lane] = c.Index;
      }
      FFineStore.push_back(group);
    }
  }
  return box;
}

int TSlowColorLookup::Lookup(int red, int green, int blue, TRGBQuad& chosen) {
  const TBox& box = FineBox(red, green, blue);
  const TCandidateGroup* group = FFineStore.data() + box.Start;
  const float fr = float(red), fg = float(green), fb = float(blue);
  const TFloatLanes r = {fr, fr, fr, fr}, g = {fg, fg, fg, fg}, b = {fb, fb, fb, fb};
  // Per lane the key distance * 256 + index: the least key is the nearest entry with
  // the lowest index. Distances are whole numbers below 2^18, exact in single
  // precision, so keys fit in 26 bits.
  TLanes best = {INT_MAX, INT_MAX, INT_MAX, INT_MAX};
  for (int i = 0; i < box.Count; ++i, ++group) {
    const TFloatLanes dr = group->Red - r, dg = group->Green - g, db = group->Blue - b;
    const TLanes key = (__builtin_convertvector(dr * dr + dg * dg + db * db, TLanes) << 8) | group->Index;
    best = key < best ? key : best;
  }
  const int least = std::min(std::min(best[0], best[1]), std::min(best[2], best[3]));
  const int index = least & 255;
  chosen = FPalette[index];
  return index;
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
