#include "convert/reach_budget.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace cw {

namespace {

constexpr double kWorkPerByte = 0.13e-6;
constexpr double kWorkPerPixel = 0.6e-9;

int64_t TimeOf(const TRangeLayout& range, int32_t picture) { return range.Start + picture * range.Step; }

// The key picture a seek to `time` lands on, or none (-1).
int64_t KeyAtOrBefore(const TRangeLayout& range, int64_t time) {
  const auto after = std::upper_bound(range.KeyTimes.begin(), range.KeyTimes.end(), time);
  return after == range.KeyTimes.begin() ? -1 : *std::prev(after);
}

// Where decoding towards `stretch` starts after `before`: the picture after the
// one the stretch before left held, unless a key picture lies between.
int64_t ReachFrom(const TRangeLayout& range, const TSampleWindow& before, const TSampleWindow& stretch) {
  const int64_t held = TimeOf(range, before.First + before.Count - 1);
  const int64_t key = KeyAtOrBefore(range, TimeOf(range, stretch.First));
  return key > held ? key : held + range.Step;
}

}  // namespace

TDecodingCost::TDecodingCost(const std::vector<TIndexedPacket>& packets, int64_t pixelsPerPicture) {
  const double pictureWork = static_cast<double>(pixelsPerPicture) * kWorkPerPixel;
  double work = 0;
  for (const TIndexedPacket& packet : packets) {
    FTimes.push_back(packet.Time);
    FWorkBefore.push_back(work);
    work += static_cast<double>(packet.Bytes) * kWorkPerByte + pictureWork;
  }
  FWorkBefore.push_back(work);
}

double TDecodingCost::Between(int64_t from, int64_t to) const {
  if (to <= from) return 0;
  const auto index = [&](int64_t time) {
    return static_cast<size_t>(std::lower_bound(FTimes.begin(), FTimes.end(), time) - FTimes.begin());
  };
  return FWorkBefore[index(to)] - FWorkBefore[index(from)];
}

std::vector<double> ReachWork(const std::vector<TPlannedStretch>& plan, const TRangeLayout& range,
                              const TDecodingCost& cost) {
  std::vector<double> work(plan.size(), 0.0);
  for (size_t i = 1; i < plan.size(); ++i) {
    const TSampleWindow& stretch = plan[i].Window;
    work[i] = cost.Between(ReachFrom(range, plan[i - 1].Window, stretch), TimeOf(range, stretch.First));
  }
  return work;
}

std::vector<TSampleWindow> KeepReachWithinBudget(std::vector<TPlannedStretch> plan, const TRangeLayout& range,
                                                 const TDecodingCost& cost, double budget) {
  // Stretches that cannot be reached any cheaper where they are (the first always).
  std::vector<bool> settled(plan.size(), false);
  if (!plan.empty()) settled[0] = true;
  while (cost.Known() && range.Step > 0) {
    const std::vector<double> work = ReachWork(plan, range, cost);
    double total = 0;
    // The costliest reach of a stretch that may still move, else of one that may
    // only be left out: moving keeps the samples, leaving out loses some.
    size_t costliest = 0;
    const auto rank = [&](size_t i) { return std::pair{plan[i].Movable, work[i]}; };
    for (size_t i = 1; i < plan.size(); ++i) {
      total += work[i];
      if (!settled[i] && (costliest == 0 || rank(i) > rank(costliest))) costliest = i;
    }
    if (total <= budget || costliest == 0) break;
    TPlannedStretch& stretch = plan[costliest];
    if (!stretch.Movable) {
      plan.erase(plan.begin() + static_cast<std::ptrdiff_t>(costliest));
      settled.erase(settled.begin() + static_cast<std::ptrdiff_t>(costliest));
      continue;
    }
    const TSampleWindow& before = plan[costliest - 1].Window;
    const int32_t afterBefore = before.First + before.Count;
    int32_t first = afterBefore;
    const int64_t key = KeyAtOrBefore(range, TimeOf(range, stretch.Window.First));
    if (key > TimeOf(range, afterBefore - 1)) {
      // A seek lands on the key picture: start a little after it, as the placing did.
      const int64_t earliest = key + range.AfterKey - range.Start;
      first = std::max<int32_t>(afterBefore, static_cast<int32_t>((earliest + range.Step - 1) / range.Step));
    }
    // Moved back, it may move again once the stretch before it has.
    if (first < stretch.Window.First) stretch.Window.First = first;
    else settled[costliest] = true;
  }
  std::vector<TSampleWindow> windows;
  for (const TPlannedStretch& stretch : plan) windows.push_back(stretch.Window);
  return windows;
}

}  // namespace cw
