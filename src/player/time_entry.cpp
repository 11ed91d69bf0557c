/*
 * Parses and checks the TimeSet dialog's typed times and splits a time back into dialog fields.
 * ParseTimeText feeds CheckTypedRange; SplitTime and PadTimeField fill and tidy the fields.
 */
#include "player/time_entry.h"

#include <vector>

#include "common/number_text.h"
#include "common/rounding.h"
#include "common/time_text.h"

namespace cw {

namespace {

std::vector<std::string> SplitAtColons(const std::string& text) {
  // Starting from one empty field, each colon opens another, so "1::2" yields three fields with an
  // empty middle.
  std::vector<std::string> fields(1);
  for (const char c : text) {
    if (c == ':') fields.emplace_back();
    else fields.back() += c;
  }
  return fields;
}

}  // namespace

int64_t ParseTimeText(const std::string& text) {
  // 8 is the length of "hh:mm:ss"; "1:2:3" is refused here even though it would split into three
  // fields.
  if (text.size() < 8) return -1;
  const std::vector<std::string> fields = SplitAtColons(text);
  if (fields.size() != 3) return -1;
  double value[3];
  for (int i = 0; i < 3; ++i) {
    value[i] = ParseDecimal(fields[i]).value_or(-1.0);
    // -1 doubles as the failure mark, so a field typed as -1 is refused like text.
    if (value[i] == -1.0) return -1;
  }
  // Example: "01:30:15" gives 3600000000 + 1800000000 + 15000000 = 5415000000 µs.
  return Round(value[0] * 60 * 60 * 1000000) + Round(value[1] * 60 * 1000000) + Round(value[2] * 1000000);
}

std::optional<TTypedRange> CheckTypedRange(const std::string& startText, const std::string& endText,
                                           int64_t videoDuration) {
  const int64_t start = ParseTimeText(startText);
  const int64_t end = ParseTimeText(endText);
  if (start < 0 || start > videoDuration || end < 0 || end > videoDuration || start >= end) return std::nullopt;
  return TTypedRange{start, end};
}

TTimeFields SplitTime(int64_t time) {
  const std::string text = FormatTimeHMS(time);  // "hh:mm:ss"
  // The fixed offsets rely on two-digit fields.
  return {text.substr(0, 2), text.substr(3, 2), text.substr(6, 2)};
}

std::string PadTimeField(const std::string& text) { return text.size() < 2 ? "0" + text : text; }

}  // namespace cw
