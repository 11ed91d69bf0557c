// PlayerState: the loaded video's facts, the work range, the positions and the
// flags the player loops and the conversion run share. One record for the whole
// run of the program; TotalFrames 0 means no video is loaded.
#pragma once

#include <cstdint>

namespace cw {

struct PlayerState {
  int64_t VideoDuration = 0;  // µs
  int64_t FrameRate = 0;      // whole frames per second
  int64_t TotalFrames = 0;
  int64_t FrameDuration = 0;  // µs, VideoDuration div TotalFrames
  int32_t VideoWidth = 0;
  int32_t VideoHeight = 0;
  double AspectRatio = 0;  // VideoWidth / VideoHeight

  // The work range (µs) and what a conversion of it yields; kept in step with
  // the same fields of ConversionSettings by SetWorkRange (player/video_loader.h).
  int64_t StartTime = 0;
  int64_t EndTime = 0;
  double WorkSeconds = 0;
  int32_t OutputFrameCount = 0;

  int64_t EstimatedPos = 0;  // µs; advanced by FrameDuration per decoded picture
  int64_t TimelinePos = 0;   // µs; what the progress bar shows

  bool PlaybackIdle = true;
  bool EscapeHeld = false;
  bool EndStepping = false;
  bool SystemSizing = false;

  bool VideoLoaded() const { return TotalFrames > 0; }
};

}  // namespace cw
