// The advice given when even the shared-palette quality's smallest level cannot
// meet a size limit.
#pragma once

#include <cstdint>
#include <string>

namespace cw {

// Says that the GIF cannot fit in `limit` bytes (it takes about `smallest` at the
// smallest level) and suggests an output size and a picture rate that would fit,
// scaled from the run's `width` x `height` and `rate`.
std::string SizeLimitAdvice(int64_t limit, int64_t smallest, int width, int height, double rate);

}  // namespace cw
