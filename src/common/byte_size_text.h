// A file size as people read it: "980 bytes", "12.4 kB", "3.1 MB", "412 MB".
// Decimal units (a kilobyte is 1000 bytes), as file managers and upload limits
// state sizes.
#pragma once

#include <cstdint>
#include <string>

namespace cw {

std::string ByteSizeText(int64_t bytes);

}  // namespace cw
