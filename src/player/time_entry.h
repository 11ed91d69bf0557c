// The work range typed as hours, minutes and seconds (the TimeSet dialog).
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace cw {

// Shown when typed points cannot be taken; lines separated by carriage returns.
inline constexpr const char* kTimeErrorMessage =
    "Time Error: It may cause by the reasons below.\r"
    "1. Incorrect time format.\r"
    "2. Start point shouldn't be longer than End point.";

// "hh:mm:ss" in µs: Round(h × 3600 s) + Round(m × 60 s) + Round(s). Fields are
// decimal numbers and are not limited to 59. −1 for a text shorter than 8
// characters, not exactly three fields, or a field that is not a number (or is −1).
int64_t ParseTimeText(const std::string& text);

// The two typed points when both lie within the video and start < end.
struct TTypedRange {
  int64_t Start = 0;
  int64_t End = 0;
};
std::optional<TTypedRange> CheckTypedRange(const std::string& startText, const std::string& endText,
                                           int64_t videoDuration);

// The two-digit hour, minute and second texts of a time ("hh:mm:ss" split up).
struct TTimeFields {
  std::string Hours, Minutes, Seconds;
};
TTimeFields SplitTime(int64_t time);

// A field the user left: shorter than two characters gets one "0" in front.
std::string PadTimeField(const std::string& text);

}  // namespace cw
