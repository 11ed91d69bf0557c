// The units of the program's file-size texts and fields.
#pragma once

#include <cstdint>

namespace cw {

// A kilobyte and a megabyte as the size texts, the size limit field and the
// command line's K and M count them: decimal, as file managers show sizes, so a
// limit of 8 MB also holds where 8 MiB is meant.
inline constexpr int64_t kBytesPerKilobyte = 1000;
inline constexpr int64_t kBytesPerMegabyte = 1000 * 1000;

}  // namespace cw
