/*
 * Keeps TPlayPacer's anchor: a picture re-anchors when it is the first, a jump or far behind;
 * otherwise its due time is measured from the anchor.
 */
#include "player/play_pacer.h"

namespace cw {

void TPlayPacer::Anchor(int64_t pts, Clock::time_point now) {
  FAnchored = true;
  FAnchorClock = now;
  FAnchorPts = pts;
}

TPlayPacer::Clock::duration TPlayPacer::WaitBeforeShowing(int64_t pts, Clock::time_point now) {
  // A stamp that goes backwards or lies more than 1 s ahead counts as a jump; FLastPts follows
  // every call either way.
  const bool jumped = pts < FLastPts || pts - FLastPts > kJumpMicroseconds;
  FLastPts = pts;
  if (!FAnchored || jumped) {
    Anchor(pts, now);
    return Clock::duration::zero();
  }
  const Clock::time_point due = FAnchorClock + std::chrono::microseconds(pts - FAnchorPts);
  if (due > now) return due - now;
  if (now - due > std::chrono::microseconds(kBehindMicroseconds)) Anchor(pts, now);
  return Clock::duration::zero();
}

}  // namespace cw
