#include "player/video_loader.h"

#include <limits>
#include <utility>

#include "common/time_text.h"
#include "player/input_kind.h"

namespace cw {

std::optional<TVideoFacts> DeriveVideoFacts(int64_t duration, TRational frameRate) {
  if (frameRate.Den == 0) return std::nullopt;
  TVideoFacts facts;
  facts.FrameRate = static_cast<int64_t>(frameRate.Num) / frameRate.Den;
  if (facts.FrameRate == 0) facts.FrameRate = 1;
  if (facts.FrameRate > 30) facts.FrameRate = 25;
  facts.TotalFrames = RoundSaturated(static_cast<double>(facts.FrameRate) * (duration / 1000000.0),
                                     std::numeric_limits<int64_t>::min(), std::numeric_limits<int64_t>::max());
  // No frames (a duration of 0, or a nonsensical negative rate or duration) leaves
  // nothing to divide the duration by.
  if (facts.TotalFrames <= 0) return std::nullopt;
  facts.FrameDuration = duration / facts.TotalFrames;
  return facts;
}

int32_t RecountOutputFrames(PlayerState& state, const ConversionSettings& settings) {
  state.WorkSeconds = settings.WorkSeconds();
  state.OutputFrameCount = settings.OutputFrameCount();
  return state.OutputFrameCount;
}

int32_t SetWorkRange(PlayerState& state, ConversionSettings& settings, int64_t startTime, int64_t endTime) {
  state.StartTime = settings.StartTime = startTime;
  state.EndTime = settings.EndTime = endTime;
  return RecountOutputFrames(state, settings);
}

namespace {

// The decoder closed and both records back to no video, as before the first load;
// the user's own choices (rate, size, format, ...) and the loops' flags stay.
void UnloadVideo(TFFDecoder& decoder, PlayerState& state, ConversionSettings& settings) {
  decoder.CloseFile();
  PlayerState empty;
  empty.PlaybackIdle = state.PlaybackIdle;
  empty.EscapeHeld = state.EscapeHeld;
  empty.EndStepping = state.EndStepping;
  empty.SystemSizing = state.SystemSizing;
  state = empty;
  SetWorkRange(state, settings, 0, 0);
  settings.InputFile.clear();
}

}  // namespace

TLoadResult LoadVideo(TFFDecoder& decoder, PlayerState& state, ConversionSettings& settings, const std::string& path,
                      const std::string& libraryFolder, const std::function<void()>& pump) {
  const auto letEventsRun = [&] {
    if (pump) pump();
  };
  // A load that fails leaves no video at all: the previous one's facts, picture and
  // commands would otherwise stay on offer over a decoder that no longer holds it.
  const auto refuse = [&](TLoadStatus status, std::string message, std::string detail) {
    UnloadVideo(decoder, state, settings);
    TLoadResult result;
    result.Status = status;
    result.Message = std::move(message);
    result.Detail = std::move(detail);
    return result;
  };
  settings.InputFile = path;
  letEventsRun();

  if (!decoder.AVLibLoaded() && !decoder.LoadAVLib(libraryFolder)) {
    TLoadResult result;  // nothing was touched: the previous video stays
    result.Status = lsLibraryFailed;
    result.Message = kLaunchErrorMessage;
    result.Detail = decoder.LastErrMsg();
    return result;
  }

  letEventsRun();
  if (std::string refusal = NotAVideoFileMessage(path); !refusal.empty())
    return refuse(lsOpenFailed, std::move(refusal), "");
  if (!decoder.LoadFile(path)) return refuse(lsOpenFailed, kUnrecognisedVideoMessage, decoder.LastErrMsg());

  const int64_t duration = decoder.FileStreamInfo().Duration;
  const TVideoStreamInfo video = decoder.FirstVideoStreamInfo();
  const std::optional<TVideoFacts> facts = DeriveVideoFacts(duration, video.FrameRate);
  if (!facts || video.Height <= 0)
    return refuse(lsBadVideo, kUnrecognisedVideoMessage,
                  duration <= 0 ? "the file reports no duration" : "the frame rate is unusable");

  state.TimelinePos = 0;
  SetWorkRange(state, settings, 0, duration);
  state.VideoDuration = duration;
  state.VideoWidth = video.Width;
  state.VideoHeight = video.Height;
  state.AspectRatio = static_cast<double>(video.Width) / video.Height;
  state.FrameRate = facts->FrameRate;
  state.TotalFrames = facts->TotalFrames;
  state.FrameDuration = facts->FrameDuration;
  state.EstimatedPos = 0;

  // The first picture for the preview. A file that yields none has no video to
  // offer, whatever its header says.
  if (!decoder.Decode(-1)) return refuse(lsBadVideo, kUnrecognisedVideoMessage, decoder.LastErrMsg());

  // The size dialog and the effect start from the new video.
  settings.SizeMode = smOriginalSize;
  settings.OutputWidth = std::to_string(video.Width);
  settings.OutputHeight = std::to_string(video.Height);
  settings.Effect = "None";

  RecountOutputFrames(state, settings);
  return {};
}

std::string OriginalInfoText(const PlayerState& state) {
  return "Original Info: " + FormatTimeHMS(state.VideoDuration) + " / " + SizeText(state) + " / " +
         std::to_string(state.FrameRate) + " FPS";
}

std::string UnknownInfoText() { return "Original Info: Unknown"; }

std::string SizeText(const PlayerState& state) {
  return std::to_string(state.VideoWidth) + " x " + std::to_string(state.VideoHeight);
}

std::string StartPointText(int64_t startTime) { return "Start point: " + FormatTimeHMS(startTime); }

std::string EndPointText(int64_t endTime) { return "End point: " + FormatTimeHMS(endTime); }

std::string TotalFramesText(const PlayerState& state) { return "Total frames: " + std::to_string(state.TotalFrames); }

std::string OutputFramesText(const PlayerState& state) {
  return "Output frames: " + std::to_string(state.OutputFrameCount);
}

}  // namespace cw
