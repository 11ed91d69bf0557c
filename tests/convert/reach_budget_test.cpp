// The decoding work of reaching sampled stretches, and plans kept within a budget
// of it: on clips with few key pictures the stretches gather where decoding is cheap.
#include <gtest/gtest.h>

#include <vector>

#include "convert/reach_budget.h"

namespace cw::test {
namespace {

constexpr int64_t kSecond = 1000000;
constexpr int64_t kStep = 100000;  // 10 output pictures a second

// 10 s at 30 pictures a second, every packet `bytes` long.
std::vector<TIndexedPacket> Packets(int64_t bytes) {
  std::vector<TIndexedPacket> packets;
  for (int i = 0; i < 300; ++i) packets.push_back({i * kSecond / 30, bytes});
  return packets;
}

std::vector<int32_t> Firsts(const std::vector<TSampleWindow>& plan) {
  std::vector<int32_t> firsts;
  for (const TSampleWindow& w : plan) firsts.push_back(w.First);
  return firsts;
}

TEST(DecodingCost, GrowsWithTheBytesAndThePicturesBetweenTwoTimes) {
  const TDecodingCost small(Packets(1000), 640 * 480), large(Packets(60000), 640 * 480);
  EXPECT_DOUBLE_EQ(small.Between(2 * kSecond, 2 * kSecond), 0);
  EXPECT_GT(small.Between(0, 2 * kSecond), 0);
  EXPECT_NEAR(small.Between(0, 4 * kSecond), 2 * small.Between(0, 2 * kSecond), 1e-9);
  EXPECT_GT(large.Between(0, 2 * kSecond), 10 * small.Between(0, 2 * kSecond));
  EXPECT_FALSE(TDecodingCost({}, 640 * 480).Known());
}

// Five stretches of four pictures spread over 10 s with key pictures at 0 and
// 8.3 s, and one over the pictures around the key picture at 8.3 s.
TEST(ReachBudget, GathersTheStretchesWhereDecodingIsCheapOnlyWhenReachingThemCostsTooMuch) {
  const TRangeLayout range{0, kStep, {0, 8300000}, 500000};
  const std::vector<TPlannedStretch> plan = {{{0, 4}, true},  {{24, 4}, true},  {{48, 4}, true},
                                             {{72, 4}, true}, {{82, 6}, false}, {{88, 4}, true}};
  const struct {
    const char* Name;
    int64_t PacketBytes;
    double Budget;
    std::vector<int32_t> Firsts;
  } cases[] = {
      // Cheap pictures: nothing moves.
      {"a small file", 500, 0.5, {0, 24, 48, 72, 82, 88}},
      // Film grain: the stretches between gather after the first and the one
      // around the key picture is left out; the last stays after the key picture.
      {"a large file", 60000, 0.5, {0, 4, 8, 12, 88}},
  };
  for (const auto& c : cases) {
    const TDecodingCost cost(Packets(c.PacketBytes), 854 * 480);
    const std::vector<TSampleWindow> kept = KeepReachWithinBudget(plan, range, cost, c.Budget);
    EXPECT_EQ(Firsts(kept), c.Firsts) << c.Name;
    for (size_t i = 1; i < kept.size(); ++i)
      EXPECT_GE(kept[i].First, kept[i - 1].First + kept[i - 1].Count) << c.Name << ": stretches overlap";
  }
}

// Key pictures at 0 and 5 s: moving the last stretch back onto the pictures after
// the key picture is enough, and the stretch around it stays.
TEST(ReachBudget, KeepsTheStretchesAroundAKeyPictureWhenMovingTheOthersIsEnough) {
  const TRangeLayout range{0, kStep, {0, 5000000}, 500000};
  const std::vector<TPlannedStretch> plan = {{{0, 4}, true}, {{24, 4}, true}, {{49, 6}, false}, {{80, 4}, true}};
  const std::vector<TSampleWindow> kept =
      KeepReachWithinBudget(plan, range, TDecodingCost(Packets(60000), 854 * 480), 1.2);
  EXPECT_EQ(Firsts(kept), (std::vector<int32_t>{0, 24, 49, 55}));
}

// A stretch reached by a seek moves back to the key picture's span, not onto the
// pictures right after it.
TEST(ReachBudget, MovesAStretchReachedByASeekToJustAfterItsKeyPicture) {
  const TRangeLayout range{0, kStep, {0, 5000000}, 500000};
  const std::vector<TPlannedStretch> plan = {{{0, 4}, true}, {{80, 4}, true}};
  const std::vector<TSampleWindow> kept = KeepReachWithinBudget(plan, range, TDecodingCost(Packets(60000), 1), 0.2);
  EXPECT_EQ(Firsts(kept), (std::vector<int32_t>{0, 55}));
}

TEST(ReachBudget, LeavesAPlanAloneWithoutAnIndex) {
  const TRangeLayout range{0, kStep, {}, 500000};
  const std::vector<TPlannedStretch> plan = {{{0, 4}, true}, {{50, 4}, true}, {{82, 6}, false}};
  EXPECT_EQ(Firsts(KeepReachWithinBudget(plan, range, TDecodingCost({}, 1), 0)), (std::vector<int32_t>{0, 50, 82}));
}

}  // namespace
}  // namespace cw::test
