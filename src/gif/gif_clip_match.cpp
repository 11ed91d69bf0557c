/*
 * Finds the palette entry nearest to a colour. The constructor turns the palette into perceptual
 * points sorted by luma and keeps each one's original index, and Nearest searches outwards from
 * the query's luma. TNearestColorCache puts a known bit and a stored answer for every 24-bit
 * colour in front of that search.
 */
#include "gif/gif_clip_match.h"

#include <algorithm>
#include <new>
#include <numeric>

namespace cw {

TNearestColor::TNearestColor(const std::vector<TColor>& palette) {
  std::vector<int> order(palette.size());
  std::iota(order.begin(), order.end(), 0);
  std::vector<TPerceptualPoint> points;
  for (TColor c : palette) points.push_back(PerceptualPoint(ColorRed(c), ColorGreen(c), ColorBlue(c)));
  // Sorting by luma lets Nearest stop early, because the squared luma gap alone is never more than
  // the full distance.
  std::sort(order.begin(), order.end(), [&](int a, int b) { return points[a].Y < points[b].Y; });
  for (int i : order) {
    FPoints.push_back(points[i]);
    FLumas.push_back(points[i].Y);
    FIndex.push_back(i);
  }
}

int TNearestColor::Nearest(const TPerceptualPoint& point) const {
  if (FPoints.empty()) return 0;
  const int count = static_cast<int>(FPoints.size());
  const int start = static_cast<int>(std::lower_bound(FLumas.begin(), FLumas.end(), point.Y) - FLumas.begin());
  // lower_bound gives count when the query is brighter than every entry, so start is pulled back
  // to the last one.
  int best = std::min(start, count - 1);
  float bestDistance = PerceptualDistance(point, FPoints[best]);
  // Walk both ways; an entry whose luma alone is as far as the best stops that side.
  for (int up = best + 1, down = best - 1; up < count || down >= 0;) {
    if (up < count) {
      const float dy = FLumas[up] - point.Y;
      if (dy * dy >= bestDistance) {
        up = count;
      } else {
        const float d = PerceptualDistance(point, FPoints[up]);
        if (d < bestDistance) bestDistance = d, best = up;
        ++up;
      }
    }
    if (down >= 0) {
      const float dy = point.Y - FLumas[down];
      if (dy * dy >= bestDistance) {
        down = -1;
      } else {
        const float d = PerceptualDistance(point, FPoints[down]);
        if (d < bestDistance) bestDistance = d, best = down;
        --down;
      }
    }
  }
  // best indexes the sorted arrays; FIndex maps it back to the caller's palette order.
  return FIndex[best];
}

TNearestColorCache::TNearestColorCache(const std::vector<TColor>& palette)
    : FSearch(palette),
      FKnown(static_cast<uint64_t*>(std::calloc((size_t{1} << 24) / 64, sizeof(uint64_t)))),
      FAnswer(new uint8_t[size_t{1} << 24]) {
  // calloc signals failure with null rather than throwing, so it is turned into the same bad_alloc
  // that new gives.
  if (!FKnown) throw std::bad_alloc();
}

}  // namespace cw
