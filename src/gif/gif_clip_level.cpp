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
// Of the added slack, the share a pixel may be off to let an LZW string grow; what
// is shown may stay within all of it. Measured (bench/README.md): with the search
// for the longest string a small error per pixel already buys long strings, and
// the picture keeps its detail; a pixel that stays costs nothing at all.
constexpr double kStringShare = 0.2;
// The weight of a code against the error of the pixels it covers (squared luma
// levels), and the steps of each search: long strings first, the error decides
// between strings of about a length.
constexpr float kCodeWeight = 4000;
constexpr int kSearchSteps = 64;
// Where the level smooths the pictures over time: grain and noise then cost far
// fewer bytes, and what is shown settles on their mean; above it the picture keeps
// every detail (measured, bench/README.md).
constexpr double kSmoothFrom = 60, kSmoothRamp = 20;
}  // namespace

TClipLevel ClipLevel(double level, bool exactPictures) {
  TClipLevel tolerances;
  level = std::clamp<double>(level, kClipLevelSmallest, kClipLevelBest);
  if (level == kClipLevelBest) return tolerances;
  const double t = (kClipLevelBest - level) / (kClipLevelBest - kClipLevelSmallest);
  if (exactPictures) {
    const auto share = static_cast<float>(std::min(t / kExactRamp, 1.0));
    tolerances.RelativeSlack *= share;
    tolerances.AbsoluteSlack *= share;
    tolerances.StillSlack *= share;
  }
  const double slack = kMostSlack * std::pow(t, kSlackPower);
  tolerances.AbsoluteSlack += static_cast<float>(slack * kStringShare);
  tolerances.StaySlack = static_cast<float>(slack);
  tolerances.ExactStaysExact = false;
  tolerances.SearchSteps = kSearchSteps;
  tolerances.SearchShare = std::min(kClipLevelBest - level, 1.0);
  // Below level 60 (fully from 40) the pictures are smoothed over time, within the
  // slack's reach; not pictures that fit the palette exactly, whose colours it would
  // leave.
  if (!exactPictures) {
    const double share = std::clamp((kSmoothFrom - level) / kSmoothRamp, 0.0, 1.0);
    tolerances.SmoothReach = static_cast<int>(std::lround(std::sqrt(slack) * share));
  }
  tolerances.CodeWeight = kCodeWeight;
  return tolerances;
}

bool SearchesPicture(const TClipLevel& level, int64_t number) {
  // Spread evenly: picture n is searched when the share's multiples pass a whole number.
  const auto before = static_cast<int64_t>(static_cast<double>(number) * level.SearchShare);
  return level.SearchSteps > 0 && static_cast<int64_t>(static_cast<double>(number + 1) * level.SearchShare) > before;
}

}  // namespace cw
