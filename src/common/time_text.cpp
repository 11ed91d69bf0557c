#include "common/time_text.h"

#include <cstdio>

namespace cw {

namespace {
constexpr int64_t kMillisecondsPerDay = 86400000;

// Milliseconds into the day; a negative time counts back from midnight, as a
// time of day would.
int64_t MillisecondsOfDay(int64_t microseconds) {
  int64_t ms = (microseconds / 1000) % kMillisecondsPerDay;
  if (ms < 0) ms += kMillisecondsPerDay;
  return ms;
}
}  // namespace

std::string FormatTimeHMS(int64_t microseconds) {
  const int64_t ms = MillisecondsOfDay(microseconds);
  char text[16];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d", static_cast<int>(ms / 3600000), static_cast<int>(ms / 60000 % 60),
                static_cast<int>(ms / 1000 % 60));
  return text;
}

std::string FormatTimeHMSZ(int64_t microseconds) {
  const int64_t ms = MillisecondsOfDay(microseconds);
  char text[20];
  std::snprintf(text, sizeof text, "%02d:%02d:%02d:%03d", static_cast<int>(ms / 3600000),
                static_cast<int>(ms / 60000 % 60), static_cast<int>(ms / 1000 % 60), static_cast<int>(ms % 1000));
  return text;
}

}  // namespace cw
