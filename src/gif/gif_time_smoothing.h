// Pictures smoothed over time for the shared-palette encoder's lower levels: film
// grain and decoder noise settle, so that more pixels may stay as they are shown,
// while what moves keeps its edges.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cw {

// `rgb` with each byte averaged with the same byte of `before` and of `after` (which
// may be null), each only where it lies within `reach` of it; `bytes` long, into
// `out`, whose data it answers.
const uint8_t* SmoothOverTime(const uint8_t* before, const uint8_t* rgb, const uint8_t* after, size_t bytes, int reach,
                              std::vector<uint8_t>& out);

}  // namespace cw
