// Texts for the shared-palette quality's size limit: a byte count as people read
// it (K and M are 1000 and 1000000 bytes, as upload limits are stated), and the
// advice given when even the smallest level cannot meet the limit.
#pragma once

#include <cstdint>
#include <string>

namespace cw {

// "980 bytes", "750 KB", "2.3 MB" (K = 1000, M = 1000000).
std::string ByteSizeText(int64_t bytes);

// Says that the GIF cannot fit in `limit` bytes (it takes about `smallest` at the
// smallest level) and suggests an output size and a picture rate that would fit,
// scaled from the run's `width` x `height` and `rate`.
std::string SizeLimitAdvice(int64_t limit, int64_t smallest, int width, int height, double rate);

}  // namespace cw
