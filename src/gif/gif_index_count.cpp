#include "gif/gif_index_count.h"

#include <algorithm>

namespace cw {

void CountIndices(const uint8_t* indices, size_t count, int64_t counts[256]) {
  // Four tallies taken in turn: a run of one index then does not wait on the
  // increment before it. 32 bits hold any frame (at most 65535 x 65535 pixels);
  // longer runs are counted a frame's worth at a time.
  constexpr size_t kPart = size_t{1} << 31;
  std::fill(counts, counts + 256, 0);
  while (count > 0) {
    const size_t part = std::min(count, kPart);
    uint32_t tally[4][256] = {};
    size_t n = 0;
    for (; n + 4 <= part; n += 4) {
      ++tally[0][indices[n]];
      ++tally[1][indices[n + 1]];
      ++tally[2][indices[n + 2]];
      ++tally[3][indices[n + 3]];
    }
    for (; n < part; ++n) ++tally[0][indices[n]];
    for (int i = 0; i < 256; ++i) counts[i] += int64_t{tally[0][i]} + tally[1][i] + tally[2][i] + tally[3][i];
    indices += part;
    count -= part;
  }
}

}  // namespace cw
