// Pacing by time stamp, on made-up clock readings.
#include <gtest/gtest.h>

#include "player/play_pacer.h"

namespace cw {
namespace {

using namespace std::chrono_literals;
using Clock = TPlayPacer::Clock;

TEST(PlayPacer, ShowsEachPictureWhenItsTimeStampIsDue) {
  TPlayPacer pacer;
  const Clock::time_point t0 = Clock::time_point() + 100s;
  EXPECT_EQ(pacer.WaitBeforeShowing(1000000, t0), 0ms);          // the first shows at once
  EXPECT_EQ(pacer.WaitBeforeShowing(1040000, t0 + 10ms), 30ms);  // due 40 ms after it
  EXPECT_EQ(pacer.WaitBeforeShowing(1080000, t0 + 45ms), 35ms);  // from the anchor, not the last wait
  EXPECT_EQ(pacer.WaitBeforeShowing(1120000, t0 + 200ms), 0ms);  // late: on at once
  EXPECT_EQ(pacer.WaitBeforeShowing(1160000, t0 + 201ms), 0ms);  // still behind, not yet re-anchored
  EXPECT_EQ(pacer.WaitBeforeShowing(1200000, t0 + 202ms), 0ms);
}

// Once far behind, or after a jump, the next pictures are timed from there
// instead of being rushed out (behind) or held back (jump).
TEST(PlayPacer, StartsAnewAfterFallingFarBehindOrAJump) {
  const Clock::time_point t0 = Clock::time_point() + 100s;
  const struct {
    const char* What;
    int64_t Pts;
    Clock::duration At;
  } breaks[] = {
      {"far behind", 1040000, 400ms},
      {"jump back", 0, 40ms},
      {"jump forward", 5000000, 40ms},
  };
  for (const auto& b : breaks) {
    TPlayPacer pacer;
    pacer.WaitBeforeShowing(1000000, t0);
    EXPECT_EQ(pacer.WaitBeforeShowing(b.Pts, t0 + b.At), 0ms) << b.What;
    EXPECT_EQ(pacer.WaitBeforeShowing(b.Pts + 40000, t0 + b.At + 1ms), 39ms) << b.What;
  }
}

TEST(PlayPacer, RestartShowsTheNextPictureAtOnce) {
  TPlayPacer pacer;
  const Clock::time_point t0 = Clock::time_point() + 100s;
  pacer.WaitBeforeShowing(0, t0);
  pacer.Restart();
  EXPECT_EQ(pacer.WaitBeforeShowing(40000, t0 + 1ms), 0ms);
  EXPECT_EQ(pacer.WaitBeforeShowing(80000, t0 + 1ms), 40ms);
}

}  // namespace
}  // namespace cw
