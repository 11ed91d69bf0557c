// Conversion of computed reals to integers: nearest, halves to the even neighbour
// (2.5 -> 2, 3.5 -> 4), as the program rounds everywhere.
#pragma once

#include <cmath>
#include <cstdint>

namespace cw {

inline int64_t Round(double value) {
  // std::nearbyint follows the current rounding mode, which is to-nearest-even by
  // default; spell the tie rule out so nobody's fesetround can change it.
  const double lower = std::floor(value);
  const double diff = value - lower;
  if (diff < 0.5) return static_cast<int64_t>(lower);
  if (diff > 0.5) return static_cast<int64_t>(lower) + 1;
  const int64_t l = static_cast<int64_t>(lower);
  return (l % 2 == 0) ? l : l + 1;
}

}  // namespace cw
