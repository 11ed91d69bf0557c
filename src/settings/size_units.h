// The units of the program's file-size texts and fields.
#pragma once

#include <cstdint>

namespace cw {

// A kilobyte and a megabyte as the size texts and the size limit field count them.
inline constexpr int64_t kBytesPerKilobyte = 1024;
inline constexpr int64_t kBytesPerMegabyte = 1024 * 1024;

}  // namespace cw
