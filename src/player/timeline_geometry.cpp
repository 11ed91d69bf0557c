/*
 * Converts between times, frames and pixels on the timeline. A time becomes a frame through
 * FrameRate, and a frame becomes pixels through k = W / TotalFrames. Marker positions go back
 * through the same two steps in reverse and are then held strictly inside the video. The clamps
 * and the work bar work only in pixels, on marker left edges.
 */
#include "player/timeline_geometry.h"

#include <algorithm>

#include "common/rounding.h"

namespace cw {

namespace {

constexpr double kMicroseconds = 1000000.0;

// Every caller checks TotalFrames > 0 first, since this divides by it.
double PixelsPerFrame(const PlayerState& state, int trackWidth) {
  return static_cast<double>(trackWidth) / static_cast<double>(state.TotalFrames);
}

// The point a marker stands for is always strictly inside the video.
int64_t InsideVideo(const PlayerState& state, int64_t time) {
  if (time >= state.VideoDuration) time = state.VideoDuration - 1;
  // The order matters for a duration of 1 or less: this second test wins and the point becomes 1.
  if (time <= 0) time = 1;
  return time;
}

int64_t MarkerPoint(const PlayerState& state, int trackWidth, int left, int offset) {
  if (state.TotalFrames <= 0 || trackWidth <= 0) return InsideVideo(state, 0);
  // Example: W 500 and 2500 frames give k 0.2; a start marker at 108 is frame Round(100 / 0.2) =
  // 500, which at 25 fps is 20000000 µs.
  const int64_t frame = Round((left - offset) / PixelsPerFrame(state, trackWidth));
  return InsideVideo(state, TimeOfFrame(state, frame));
}

}  // namespace

int64_t FrameOfTime(const PlayerState& state, int64_t time) {
  return Round(time / kMicroseconds * static_cast<double>(state.FrameRate));
}

int64_t TimeOfFrame(const PlayerState& state, int64_t frame) {
  // Without a rate the result is 0 rather than a division by zero.
  if (state.FrameRate <= 0) return 0;
  return Round(static_cast<double>(frame) / static_cast<double>(state.FrameRate) * kMicroseconds);
}

std::optional<int64_t> TimelineClickTarget(const PlayerState& state, int trackWidth, int x) {
  if (state.TotalFrames <= 0 || trackWidth <= 0 || x < kTimelineClickMargin) return std::nullopt;
  // Example: W 500 and 2500 frames, a click at x 106: frame Round(100 / 0.2) = 500.
  const int64_t frame = Round((x - kTimelineClickMargin) / PixelsPerFrame(state, trackWidth));
  return TimeOfFrame(state, frame);
}

int ProgressBarWidth(const PlayerState& state, int trackWidth, int64_t time) {
  if (state.VideoDuration <= 0) return 0;
  const int64_t width = Round(static_cast<double>(time) / static_cast<double>(state.VideoDuration) * trackWidth);
  // Times before 0 or past the duration are held to 0..W.
  return static_cast<int>(std::clamp<int64_t>(width, 0, trackWidth));
}

int StartMarkerLeft(const PlayerState& state, int trackWidth, int64_t time) {
  if (state.TotalFrames <= 0) return kStartMarkerOffset;
  // The left edge is the frame's pixel plus 8; EndMarkerLeft adds 18 the same way.
  return static_cast<int>(Round(FrameOfTime(state, time) * PixelsPerFrame(state, trackWidth))) + kStartMarkerOffset;
}

int EndMarkerLeft(const PlayerState& state, int trackWidth, int64_t time) {
  // Without a video the end marker stands at the track's end plus 18.
  if (state.TotalFrames <= 0) return trackWidth + kEndMarkerOffset;
  return static_cast<int>(Round(PixelsPerFrame(state, trackWidth) * FrameOfTime(state, time))) + kEndMarkerOffset;
}

int64_t StartMarkerPoint(const PlayerState& state, int trackWidth, int startLeft) {
  return MarkerPoint(state, trackWidth, startLeft, kStartMarkerOffset);
}

int64_t EndMarkerPoint(const PlayerState& state, int trackWidth, int endLeft) {
  return MarkerPoint(state, trackWidth, endLeft, kEndMarkerOffset);
}

int ClampStartMarker(int left, int endLeft) {
  if (left < kStartMarkerOffset) left = kStartMarkerOffset;
  // The end marker wins a conflict: with endLeft 15 the start is held at 5, below the 8 of the
  // first test.
  if (left >= endLeft - kMarkerGap) left = endLeft - kMarkerGap;
  return left;
}

int ClampEndMarker(int left, int startLeft, int clientWidth) {
  if (left > clientWidth - kEndMarkerOffset) left = clientWidth - kEndMarkerOffset;
  // Likewise the start marker wins here, even when that puts the end marker past the right limit.
  if (left <= startLeft + kMarkerGap) left = startLeft + kMarkerGap;
  return left;
}

TWorkBar WorkBarBetween(int startLeft, int endLeft) {
  // Example: markers at 8 and 108 give a bar from 18, 90 wide.
  return {startLeft + kMarkerGap, endLeft - startLeft - kMarkerWidth};
}

}  // namespace cw
