#include "convert/after_key_pictures.h"

#include <algorithm>

namespace cw {

namespace {

// The first output picture at or after `time`.
int64_t PictureAtOrAfter(int64_t time, int64_t start, int64_t step) {
  return time <= start ? 0 : (time - start + step - 1) / step;
}

}  // namespace

TAfterKeyPictures::TAfterKeyPictures(const std::vector<int64_t>& keyTimes, int64_t start, int64_t step,
                                     int32_t pictures, int64_t span, int32_t most) {
  if (step <= 0) return;
  for (const int64_t key : keyTimes) {
    if (key + span <= start) continue;
    const int64_t first = PictureAtOrAfter(key, start, step);
    const int64_t end = std::min({PictureAtOrAfter(key + span, start, step), first + most, int64_t{pictures}});
    if (first >= end) continue;
    // Key pictures closer together than the span share their pictures.
    if (!FRuns.empty() && first < FRuns.back().First + FRuns.back().Count) {
      FRuns.back().Count =
          static_cast<int32_t>(std::max<int64_t>(FRuns.back().First + FRuns.back().Count, end) - FRuns.back().First);
      continue;
    }
    FRuns.push_back({static_cast<int32_t>(first), static_cast<int32_t>(end - first)});
  }
}

bool TAfterKeyPictures::Holds(int32_t picture) const { return CountIn(picture, picture + 1) > 0; }

int64_t TAfterKeyPictures::CountIn(int32_t first, int32_t end) const {
  int64_t count = 0;
  for (const TSampleWindow& run : FRuns)
    count += std::max(0, std::min(end, run.First + run.Count) - std::max(first, run.First));
  return count;
}

std::vector<TSampleWindow> TAfterKeyPictures::AddStretches(std::vector<TSampleWindow> plan, int32_t count) const {
  // Only key pictures with a picture of the range before them: that picture is
  // the stretch's first, so the key picture's own change is measured too.
  std::vector<TSampleWindow> candidates;
  for (const TSampleWindow& run : FRuns)
    if (run.First > 0) candidates.push_back({run.First - 1, run.Count + 1});
  const auto overlaps = [&](const TSampleWindow& a) {
    return std::any_of(plan.begin(), plan.end(), [&](const TSampleWindow& b) {
      return a.First < b.First + b.Count && b.First < a.First + a.Count;
    });
  };
  const auto size = static_cast<int64_t>(candidates.size());
  const int64_t wanted = std::min<int64_t>(count, size);
  for (int64_t i = 0; i < wanted; ++i) {
    // Spread evenly from the first key picture to the last.
    const int64_t pick = wanted > 1 ? (size - 1) * i / (wanted - 1) : size / 2;
    const TSampleWindow stretch = candidates[static_cast<size_t>(pick)];
    if (!overlaps(stretch)) plan.push_back(stretch);
  }
  std::sort(plan.begin(), plan.end(), [](const TSampleWindow& a, const TSampleWindow& b) { return a.First < b.First; });
  return plan;
}

}  // namespace cw
