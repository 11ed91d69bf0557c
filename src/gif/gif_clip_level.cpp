#include "gif/gif_clip_level.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace cw {

namespace {
double Tune(const char* name, double fallback) {  // TEMPORARY: tuning only
  const char* v = std::getenv(name);
  return v ? std::atof(v) : fallback;
}
}  // namespace

TClipLevel ClipLevel(int level) {
  TClipLevel tolerances;
  level = std::clamp(level, kClipLevelSmallest, kClipLevelBest);
  if (level == kClipLevelBest) return tolerances;
  const double t = static_cast<double>(kClipLevelBest - level) / (kClipLevelBest - kClipLevelSmallest);
  const double slack = Tune("CW_ABS", 300) * std::pow(t, Tune("CW_POW", 1.5));
  tolerances.AbsoluteSlack = static_cast<float>(2.0 + slack);
  tolerances.StaySlack = static_cast<float>(Tune("CW_STAY", 1.0) * slack);
  tolerances.RelativeSlack = static_cast<float>(2.0 + Tune("CW_REL", 0) * t);
  const double colourStart = Tune("CW_CSTART", 0.5);
  const double fewest = Tune("CW_CMIN", 64);
  if (t > colourStart)
    tolerances.Colors = static_cast<int>(std::lround(255 * std::pow(fewest / 255, (t - colourStart) / (1 - colourStart))));
  tolerances.ExactStaysExact = false;
  return tolerances;
}

}  // namespace cw
