// The arithmetic of the timeline on the bottom panel: where a click seeks to,
// how wide the progress bar is, where the two markers stand for a time and what
// time a marker stands for, and how far a dragged marker may go.
//
// W is the width of the track in pixels; k = W / TotalFrames pixels per frame.
#pragma once

#include <cstdint>
#include <optional>

#include "player/player_state.h"

namespace cw {

// Offsets of the markers from their frame's pixel: the start marker's left edge
// is 8 pixels right of it, the end marker's 18; the work bar begins 10 pixels
// right of the start marker; the clamps keep this spacing.
inline constexpr int kStartMarkerOffset = 8;
inline constexpr int kEndMarkerOffset = 18;
inline constexpr int kMarkerWidth = 10;
inline constexpr int kMarkerGap = 10;
inline constexpr int kTimelineClickMargin = 6;

// frame(t) = Round(t / 1000000 × FrameRate); time(f) = Round(f / FrameRate × 1000000).
int64_t FrameOfTime(const PlayerState& state, int64_t time);
int64_t TimeOfFrame(const PlayerState& state, int64_t frame);

// The time a click at `x` pixels into the track seeks to: the nearest frame of
// x − 6 pixels; none without a video or left of 6 pixels.
std::optional<int64_t> TimelineClickTarget(const PlayerState& state, int trackWidth, int x);

// The progress bar's width for `time`: Round(time / VideoDuration × W), at most W
// (0 without a duration).
int ProgressBarWidth(const PlayerState& state, int trackWidth, int64_t time);

// Marker left edges for a time.
int StartMarkerLeft(const PlayerState& state, int trackWidth, int64_t time);
int EndMarkerLeft(const PlayerState& state, int trackWidth, int64_t time);

// The point a dropped marker stands for, kept inside the video: at or beyond
// the duration it is VideoDuration − 1, at or below 0 it is 1.
int64_t StartMarkerPoint(const PlayerState& state, int trackWidth, int startLeft);
int64_t EndMarkerPoint(const PlayerState& state, int trackWidth, int endLeft);

// A dragged marker moved to `left`, then held in bounds: the start marker not
// left of 8 and not within 10 pixels of the end marker; the end marker not past
// `clientWidth` − 18 and not within 10 pixels of the start marker.
int ClampStartMarker(int left, int endLeft);
int ClampEndMarker(int left, int startLeft, int clientWidth);

// The work bar between the markers.
struct TWorkBar {
  int Left = 0;
  int Width = 0;
};
TWorkBar WorkBarBetween(int startLeft, int endLeft);

}  // namespace cw
