// Time stamps (signed microseconds from the start of the video) as times of day.
#pragma once

#include <cstdint>
#include <string>

namespace cw {

// "hh:mm:ss"; hours wrap at 24.
std::string FormatTimeHMS(int64_t microseconds);
// "hh:mm:ss:zzz" with three digits of milliseconds; hours wrap at 24.
std::string FormatTimeHMSZ(int64_t microseconds);

}  // namespace cw
