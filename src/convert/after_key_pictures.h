// The output pictures that lie right after a key picture of the video. A video
// encoder sharpens still parts there picture by picture, so an animated GIF's
// pictures change much more than further on (a screen recording: up to 18 times
// the bytes). The size estimate samples and counts them apart from the rest.
#pragma once

#include <cstdint>
#include <vector>

#include "convert/sample_stretches.h"

namespace cw {

class TAfterKeyPictures {
 public:
  // `keyTimes`: the key pictures' times (µs, in order); the range's `pictures`
  // output pictures are `step` apart from `start`. A picture lies right after a
  // key picture when it is one of the first `most` pictures at or after it and
  // less than `span` µs after it.
  TAfterKeyPictures(const std::vector<int64_t>& keyTimes, int64_t start, int64_t step, int32_t pictures, int64_t span,
                    int32_t most);

  bool Holds(int32_t picture) const;
  // How many of the pictures from `first` up to (not including) `end` it holds.
  int64_t CountIn(int32_t first, int32_t end) const;

  // Adds to `plan` (in order, not overlapping) up to `count` stretches, spread over
  // the range's key pictures, each from the picture just before a key picture's
  // first one to the last picture right after it; stretches that would overlap
  // one of the plan are left out. The plan stays in order.
  std::vector<TSampleWindow> AddStretches(std::vector<TSampleWindow> plan, int32_t count) const;

 private:
  std::vector<TSampleWindow> FRuns;  // the pictures right after each key picture, in order
};

}  // namespace cw
