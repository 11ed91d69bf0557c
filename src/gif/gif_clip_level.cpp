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
// Pictures that fit the palette exactly have no slack at 100; below it their base
// tolerances grow in over this share of the levels, so that the first steps down
// do not drop the file's size all at once.
constexpr double kExactRamp = 0.25;
}  // namespace

TClipLevel ClipLevel(int level, bool exactPictures) {
  TClipLevel tolerances;
  level = std::clamp(level, kClipLevelSmallest, kClipLevelBest);
  if (level == kClipLevelBest) return tolerances;
  const double t = static_cast<double>(kClipLevelBest - level) / (kClipLevelBest - kClipLevelSmallest);
  if (exactPictures) {
    const auto share = static_cast<float>(std::min(t / kExactRamp, 1.0));
    tolerances.RelativeSlack *= share;
    tolerances.AbsoluteSlack *= share;
    tolerances.StillSlack *= share;
  }
  const auto slack = static_cast<float>(kMostSlack * std::pow(t, kSlackPower));
  tolerances.AbsoluteSlack += slack;
  tolerances.StaySlack = slack;
  tolerances.ExactStaysExact = false;
  return tolerances;
}

}  // namespace cw
