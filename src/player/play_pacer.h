// Pacing of the preview: each picture is shown when the steady clock reaches its
// time stamp, measured from an anchor (the first picture shown, or the picture
// after a jump), so the preview plays at the video's own speed and the rounding
// of single waits never adds up.
#pragma once

#include <chrono>
#include <cstdint>

namespace cw {

class TPlayPacer {
 public:
  using Clock = std::chrono::steady_clock;

  // A jump of the time stamps larger than this (a seek while playing, another
  // video) starts a new anchor instead of waiting for it.
  static constexpr int64_t kJumpMicroseconds = 1000000;
  // Falling behind by more than this (slow decoding, a blocked window) starts a
  // new anchor, so the pictures after it are not rushed out to catch up.
  static constexpr int64_t kBehindMicroseconds = 250000;

  // How long to wait before showing the picture stamped `pts` (µs); zero when it
  // is due or late.
  Clock::duration WaitBeforeShowing(int64_t pts, Clock::time_point now);

  // Forgets the anchor: the next picture is shown at once.
  void Restart() { FAnchored = false; }

 private:
  void Anchor(int64_t pts, Clock::time_point now);

  bool FAnchored = false;
  Clock::time_point FAnchorClock;
  int64_t FAnchorPts = 0;
  int64_t FLastPts = 0;
};

}  // namespace cw
