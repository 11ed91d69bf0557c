// Typed work-range points: the time text, the checks before they are taken,
// and the two-digit fields.
#include <gtest/gtest.h>

#include "player/time_entry.h"

namespace cw {
namespace {

TEST(ParseTimeText, ReadsHoursMinutesAndSeconds) {
  const struct {
    const char* Text;
    int64_t Micro;
  } cases[] = {
      {"00:00:05", 5000000},
      {"01:02:03", 3723000000},
      {"00:99:99", (99 * 60 + 99) * 1000000LL},  // fields are not limited to 59
      {"1.5:00:00", 5400000000},
      {"00:00:00", 0},
      {"0:00:05", -1},  // seven characters: a field left as a single 0
      {"00:00", -1},
      {"00:00:00:00", -1},  // four fields
      {"000000000", -1},    // one field
      {"00:0a:05", -1},
      {"00:  :05", -1},
      {"00:-1:05", -1},  // a field reading -1 is the error value
  };
  for (const auto& c : cases) EXPECT_EQ(ParseTimeText(c.Text), c.Micro) << c.Text;
}

TEST(TypedRange, IsTakenOnlyInsideTheVideoWithStartBeforeEnd) {
  constexpr int64_t kTenSeconds = 10000000;
  const struct {
    const char *Start, *End;
    bool Taken;
  } cases[] = {
      {"00:00:00", "00:00:01", true},  // the start may be 0
      {"00:00:00", "00:00:10", true},  // the end may be the duration
      {"00:00:05", "00:00:05", false}, {"00:00:06", "00:00:05", false}, {"00:00:00", "00:00:11", false},
      {"00:00:11", "00:00:12", false}, {"0:00:00", "00:00:05", false},  {"00:00:01", "00:0x:05", false},
  };
  for (const auto& c : cases) {
    const auto range = CheckTypedRange(c.Start, c.End, kTenSeconds);
    EXPECT_EQ(range.has_value(), c.Taken) << c.Start << " - " << c.End;
  }
  const auto range = CheckTypedRange("00:00:02", "00:00:07", kTenSeconds);
  ASSERT_TRUE(range);
  EXPECT_EQ(range->Start, 2000000);
  EXPECT_EQ(range->End, 7000000);
}

TEST(TimeFields, SplitAndPad) {
  const TTimeFields fields = SplitTime(3723999999);  // 01:02:03.999
  EXPECT_EQ(fields.Hours, "01");
  EXPECT_EQ(fields.Minutes, "02");
  EXPECT_EQ(fields.Seconds, "03");
  EXPECT_EQ(PadTimeField(""), "0");
  EXPECT_EQ(PadTimeField("7"), "07");
  EXPECT_EQ(PadTimeField("42"), "42");
}

}  // namespace
}  // namespace cw
