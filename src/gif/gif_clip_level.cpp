#include "gif/gif_clip_level.h"

#include <algorithm>
#include <cmath>

namespace cw {

namespace {
// The added slack at level 1: about 39 luma levels. Growing as the 2.5th power of
// the distance from 100, so the upper levels take small steps (where the picture
// is near its best and each step costs more bytes) and the file's size falls
// about evenly in proportion from level to level.
constexpr double kMostSlack = 1500;
constexpr double kSlackPower = 2.5;
}  // namespace

TClipLevel ClipLevel(int level) {
  TClipLevel tolerances;
  level = std::clamp(level, kClipLevelSmallest, kClipLevelBest);
  if (level == kClipLevelBest) return tolerances;
  const double t = static_cast<double>(kClipLevelBest - level) / (kClipLevelBest - kClipLevelSmallest);
  const auto slack = static_cast<float>(kMostSlack * std::pow(t, kSlackPower));
  tolerances.AbsoluteSlack += slack;
  tolerances.StaySlack = slack;
  tolerances.ExactStaysExact = false;
  return tolerances;
}

}  // namespace cw
