/*
 * Checks SmoothOverTime on six-byte pictures that each hold one value: a byte of the current
 * picture is averaged with the byte before and the byte after only when each differs by no more
 * than Reach, and a null after-picture leaves only the one before. The result must fill `out` to
 * the picture's size, and every byte of the returned pointer must equal the expected value.
 */
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "gif/gif_time_smoothing.h"

namespace cw::test {
namespace {

struct TSmoothCase {
  const char* Name;
  int Before, Now, After;  // After < 0: no picture after
  int Reach;
  int Expected;
};
void PrintTo(const TSmoothCase& c, std::ostream* out) { *out << c.Name; }

class TimeSmoothing : public ::testing::TestWithParam<TSmoothCase> {};

// Noise within reach settles on the mean of the three pictures; a change beyond
// reach (motion, a cut) leaves the picture as it is on that side.
TEST_P(TimeSmoothing, AveragesOnlyNeighboursWithinReach) {
  const TSmoothCase c = GetParam();
  const std::vector<uint8_t> before(6, static_cast<uint8_t>(c.Before)), now(6, static_cast<uint8_t>(c.Now)),
      after(6, static_cast<uint8_t>(c.After < 0 ? 0 : c.After));
  std::vector<uint8_t> out;
  const uint8_t* smoothed =
      SmoothOverTime(before.data(), now.data(), c.After < 0 ? nullptr : after.data(), now.size(), c.Reach, out);
  ASSERT_EQ(out.size(), now.size());
  for (size_t j = 0; j < now.size(); ++j) EXPECT_EQ(smoothed[j], c.Expected) << "byte " << j;
}

// Worked: 100, 112 and 100 are all within 16, giving 312/3 = 104. For 100, 88 and 103 the mean is
// 291/3 = 97. When 220 is 120 away it is left out and 100 stays. When 20 is left out, (200+205)/2
// = 202.5 comes out as 203. With a reach of 0, 99 is excluded and (100+100)/2 = 100.
INSTANTIATE_TEST_SUITE_P(Cases, TimeSmoothing,
                         ::testing::Values(TSmoothCase{"GrainPeakSettles", 100, 112, 100, 16, 104},
                                           TSmoothCase{"GrainDipSettles", 100, 88, 103, 16, 97},
                                           TSmoothCase{"EdgeComingInStays", 100, 100, 220, 16, 100},
                                           TSmoothCase{"EdgeGoingOutStays", 20, 200, 205, 16, 203},
                                           TSmoothCase{"NothingInReachStays", 0, 128, 255, 16, 128},
                                           TSmoothCase{"ReachZeroTakesOnlyEqualBytes", 99, 100, 100, 0, 100},
                                           TSmoothCase{"LastPictureAveragesWithTheOneBefore", 90, 100, -1, 16, 95}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace cw::test
