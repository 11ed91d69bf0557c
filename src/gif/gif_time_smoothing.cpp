/*
 * Blends each picture byte with the matching bytes of the pictures before and after it, leaving
 * out any neighbour that differs by more than reach.
 */
#include "gif/gif_time_smoothing.h"

#include <cstdlib>

namespace cw {

const uint8_t* SmoothOverTime(const uint8_t* before, const uint8_t* rgb, const uint8_t* after, size_t bytes, int reach,
                              std::vector<uint8_t>& out) {
  out.resize(bytes);
  for (size_t j = 0; j < bytes; ++j) {
    const int centre = rgb[j];
    int sum = centre, count = 1;
    if (std::abs(before[j] - centre) <= reach) sum += before[j], ++count;
    if (after && std::abs(after[j] - centre) <= reach) sum += after[j], ++count;
    // Rounds half up: a centre of 100 with a before of 103 gives (203 + 1) / 2 = 102.
    out[j] = static_cast<uint8_t>((sum + count / 2) / count);
  }
  return out.data();
}

}  // namespace cw
