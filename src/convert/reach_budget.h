// What reaching the sampled stretches of a work range costs in decoding, and a
// plan that keeps that cost within a budget. Decoding from one stretch to the
// next (or from the key picture a seek lands on) can cost far more than the
// stretches themselves: film grain at 8 s between key pictures costs seconds.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/sample_stretches.h"
#include "media/ff_decoder.h"

namespace cw {

// The decoding work of a stretch of the video, from the file's packet index: a
// part for the coded bytes and a part for the pixels of each picture, in seconds
// of one core of the development machine (x264 clips: 0.13 s a megabyte and
// 0.6 s a gigapixel; within 25 % of ffmpeg's decoding time on the benchmark
// clips but for the smallest file, which decodes at twice that).
class TDecodingCost {
 public:
  TDecodingCost(const std::vector<TIndexedPacket>& packets, int64_t pixelsPerPicture);
  // The work of decoding the packets from `from` up to (not including) `to`, µs.
  double Between(int64_t from, int64_t to) const;
  bool Known() const { return !FTimes.empty(); }

 private:
  std::vector<int64_t> FTimes;
  std::vector<double> FWorkBefore;  // the work of every packet before each one, and of all at the end
};

// Where the stretches of a range lie: output pictures `step` µs apart from `start`,
// and the key pictures (µs, in order) a seek can land on.
struct TRangeLayout {
  int64_t Start = 0;
  int64_t Step = 0;
  std::vector<int64_t> KeyTimes;
  int64_t AfterKey = 0;  // how long after a key picture a movable stretch starts at the earliest
};

// A sampled stretch and whether it may move. Stretches over the pictures around a
// key picture cannot: they are left out instead.
struct TPlannedStretch {
  TSampleWindow Window;
  bool Movable = true;
};

// The decoding work of reaching each stretch of `plan` (in order) from the one
// before, decoding on or by a seek as the stretches are converted; the first
// stretch's reach is the range's own and counts nothing.
std::vector<double> ReachWork(const std::vector<TPlannedStretch>& plan, const TRangeLayout& range,
                              const TDecodingCost& cost);

// Until reaching the stretches costs at most `budget`, takes the costliest reach
// and makes it cheap: a movable stretch moves back to right after the stretch
// before it, or to `AfterKey` after the key picture a seek lands on; once no
// movable one can, the costliest fixed one is left out. The first stretch stays. Returns the windows, in order.
std::vector<TSampleWindow> KeepReachWithinBudget(std::vector<TPlannedStretch> plan, const TRangeLayout& range,
                                                 const TDecodingCost& cost, double budget);

}  // namespace cw
