// Loading a video: open it with the decoder, derive the facts the program works
// with, reset the work range and the video-dependent settings, and decode the
// first picture. The window code shows the result; the command-line program
// prints it. Neither adds rules of its own.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "media/ff_decoder.h"
#include "player/player_state.h"
#include "settings/conversion_settings.h"

namespace cw {

inline constexpr const char* kLaunchErrorMessage = "Launch error, please reinstall.";
inline constexpr const char* kUnrecognisedVideoMessage = "Fail to recognize the video format!";

enum TLoadStatus {
  lsLoaded,
  lsLibraryFailed,  // the media libraries could not be loaded; nothing changed
  lsOpenFailed,     // the decoder could not open the file, or the path names no file it
                    // can read (missing, unreadable, a folder, pipe, socket or device)
  lsBadVideo        // opened, but its facts are unusable
};
// After lsOpenFailed and lsBadVideo no video is loaded: the decoder holds no file,
// the player state is that of a fresh start (its loops' flags kept) and the
// settings' input file and work range are empty.

struct TLoadResult {
  TLoadStatus Status = lsLoaded;
  std::string Message;  // for the user; empty when loaded
  std::string Detail;   // the decoder's own reason, when it gave one
  bool Loaded() const { return Status == lsLoaded; }
};

struct TVideoFacts {
  int64_t FrameRate = 0;
  int64_t TotalFrames = 0;
  int64_t FrameDuration = 0;
};

// Frame rate, frame count and frame duration from the duration (µs) and the
// stream's rate: the rate is numerator div denominator, 0 becomes 1, above 30
// becomes 25; the count is Round(rate × seconds); the frame duration is the
// duration div the count. No value when the denominator is 0 or the count is not
// positive.
std::optional<TVideoFacts> DeriveVideoFacts(int64_t duration, TRational frameRate);

// The load sequence for `path`. `libraryFolder` is where the media libraries are
// preferred from; `pump` lets the host deliver pending events (may be empty).
// On success both records describe the new video and the decoder holds its first
// picture.
[[nodiscard]] TLoadResult LoadVideo(TFFDecoder& decoder, PlayerState& state, ConversionSettings& settings,
                                    const std::string& path, const std::string& libraryFolder,
                                    const std::function<void()>& pump = {});

// Sets the work range in both records and recomputes WorkSeconds and the output
// frame count; returns the count.
int32_t SetWorkRange(PlayerState& state, ConversionSettings& settings, int64_t startTime, int64_t endTime);
// Recomputes WorkSeconds and the output frame count after a change of the rate.
int32_t RecountOutputFrames(PlayerState& state, const ConversionSettings& settings);

// Texts shown after a load.
std::string OriginalInfoText(const PlayerState& state);  // "Original Info: 00:01:30 / 1280 x 720 / 25 FPS"
std::string UnknownInfoText();                           // "Original Info: Unknown"
std::string SizeText(const PlayerState& state);          // "1280 x 720"
std::string StartPointText(int64_t startTime);           // "Start point: 00:00:00"
std::string EndPointText(int64_t endTime);               // "End point: 00:01:30"
std::string TotalFramesText(const PlayerState& state);   // "Total frames: 2250"
std::string OutputFramesText(const PlayerState& state);  // "Output frames: 90"

}  // namespace cw
