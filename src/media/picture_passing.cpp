#include "media/picture_passing.h"

#include <algorithm>
#include <iterator>

namespace cw {

void TPicturePassing::Begin(int64_t held, TSamplingTimes times) {
  FActive = FTrusted && times.Step > 0 && held >= 0 && held < times.First && times.First <= times.Last;
  if (!FActive) return;
  FHeld = held;
  FTimes = times;
  FRead.erase(FRead.begin(), FRead.lower_bound(held));
  FRead.insert(held);
}

void TPicturePassing::Stop() { FActive = false; }

void TPicturePassing::Forget() {
  FActive = false;
  FRead.clear();
  FSent.clear();
  FPassed.clear();
  FLastDecoded.reset();
}

void TPicturePassing::Distrust() {
  FTrusted = false;
  FActive = false;
}

void TPicturePassing::Reset() {
  Forget();
  FTrusted = true;
}

int64_t TPicturePassing::TimesUpTo(int64_t t) const {
  const int64_t until = std::min(t, FTimes.Last);
  if (until < FTimes.First) return 0;
  return (until - FTimes.First) / FTimes.Step + 1;
}

bool TPicturePassing::MayPass(std::optional<int64_t> stamp) const {
  if (!FActive || !stamp) return false;
  const int64_t s = *stamp;
  if (s <= FHeld || FRead.contains(s)) return false;
  const auto after = FRead.upper_bound(s);
  if (after == FRead.end() || after == FRead.begin()) return false;  // nothing later read yet
  const int64_t before = *std::prev(after);                          // the latest picture before it; at least FHeld
  const int64_t timesAtS = TimesUpTo(s);
  if (timesAtS != TimesUpTo(before)) return false;       // a sampling time falls on it
  if (timesAtS == TimesUpTo(FTimes.Last)) return false;  // no sampling time after it
  // From the held picture on, no gap may hold two sampling times.
  int64_t previousTimes = TimesUpTo(FHeld);
  for (auto it = FRead.find(FHeld); it != after; ++it) {
    const int64_t times = TimesUpTo(*it);
    if (times - previousTimes > 1) return false;
    previousTimes = times;
  }
  return true;
}

void TPicturePassing::Read(std::optional<int64_t> stamp, bool passed) {
  if (!stamp) return;
  FRead.insert(*stamp);
  if (passed) FPassed.push_back(*stamp);
  else FSent.insert(*stamp);
}

int TPicturePassing::Decoded(std::optional<int64_t> stamp) {
  if (!stamp) {
    Distrust();
    return 0;
  }
  const int64_t s = *stamp;
  // Out of stamp order, or a picture sent earlier than this one never came back.
  if ((FLastDecoded && s <= *FLastDecoded) || (!FSent.empty() && *FSent.begin() < s)) Distrust();
  FSent.erase(FSent.begin(), FSent.upper_bound(s));
  FLastDecoded = s;
  const auto before = std::partition(FPassed.begin(), FPassed.end(), [s](int64_t p) { return p >= s; });
  const int count = static_cast<int>(FPassed.end() - before);
  FPassed.erase(before, FPassed.end());
  return count;
}

}  // namespace cw
