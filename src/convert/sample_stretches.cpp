#include "convert/sample_stretches.h"

#include <algorithm>
#include <string>
#include <system_error>

#include "convert/route_sample.h"
#include "player/my_seek.h"
#include "player/player_delay.h"
#include "player/video_loader.h"

namespace cw {

namespace fs = std::filesystem;

namespace {

bool StopAsked(const PlayerState& state, const TRunFlags& flags) { return flags.CancelRequested || state.EscapeHeld; }

// Decodes on from the held picture to the first whose stamp is at or after
// `target`, the picture a seek there lands on. Pictures that cannot be that one
// and that no other picture refers to are left out. At the end of the stream the
// last picture stays held, as after a seek. False when the host asked to stop.
bool DecodeOnTo(TFFDecoder& decoder, PlayerState& state, TRunHost& host, const TRunFlags& flags, int64_t target,
                int64_t step) {
  const TSamplingScope sampling(decoder);
  decoder.BeginSampling({target, std::max<int64_t>(step, 1), target});
  while (decoder.FrameInfo().PTS < target) {
    Delay(host, 0);
    if (StopAsked(state, flags)) return false;
    if (!decoder.Decode(-1)) break;
    state.EstimatedPos += state.FrameDuration * (1 + decoder.FrameInfo().Skipped);
  }
  return true;
}

}  // namespace

bool ReachPicture(TFFDecoder& decoder, PlayerState& state, TRunHost& host, const TRunFlags& flags, int64_t target,
                  int64_t step, const std::vector<int64_t>& keyTimes) {
  // A run leaves the decoder on the first picture past its range, which is often
  // the next stretch's first: no picture lies between it and the target.
  const TFrameInfo held = decoder.FrameInfo();
  if (held.Ready && held.HasPTS && held.PTS == target) return true;
  if (DecodingOnIsCheaper(decoder.FrameInfo(), target, keyTimes))
    return DecodeOnTo(decoder, state, host, flags, target, step);
  return MYSeek(decoder, state, host, target) && !StopAsked(state, flags);
}

bool DecodingOnIsCheaper(const TFrameInfo& held, int64_t target, const std::vector<int64_t>& keyTimes) {
  if (!held.Ready || !held.HasPTS || held.PTS >= target || keyTimes.empty()) return false;
  const auto after = std::upper_bound(keyTimes.begin(), keyTimes.end(), target);
  return after == keyTimes.begin() || *std::prev(after) <= held.PTS;
}

fs::path StretchFolder(const fs::path& folder, size_t index) { return folder / std::to_string(index); }

std::vector<TRunReport> ConvertStretches(TFFDecoder& decoder, TFFEncoder& encoder, PlayerState& state,
                                         const ConversionSettings& settings, const std::vector<TSampleWindow>& plan,
                                         const fs::path& folder, TRunHost& host, TRunFlags& flags) {
  std::vector<TRunReport> reports;
  const int64_t step = settings.FrameStep();
  const std::vector<int64_t> keyTimes = decoder.KeyPictureTimes();
  // The encoder route reads the video itself: for the whole range the decoder need
  // not be anywhere. Its stretches are made from the decoder's pictures instead of
  // a task that opens the video and decodes from a key picture for each of them.
  const bool route = settings.EffectiveOutputFormat() == ofAnimatedGif && settings.GifQuality == gqWindows256;
  const bool wholeRange =
      plan.size() == 1 && plan[0].First == 0 && settings.StartTime + plan[0].Count * step >= settings.EndTime;
  const bool usesDecoder = !route || !wholeRange;
  for (size_t w = 0; w < plan.size(); ++w) {
    ConversionSettings sample = settings;
    sample.OutputFolder = StretchFolder(folder, w).string();
    std::error_code ignored;
    fs::create_directories(sample.OutputFolder, ignored);
    const int64_t start = wholeRange ? settings.StartTime : settings.StartTime + plan[w].First * step;
    const int64_t end = wholeRange ? settings.EndTime : std::min(settings.EndTime, start + plan[w].Count * step);
    SetWorkRange(state, sample, start, end);
    if (usesDecoder && !ReachPicture(decoder, state, host, flags, start, step, keyTimes)) {
      reports.emplace_back().Outcome = roCancelled;
      break;
    }
    if (route && usesDecoder) {
      reports.push_back(MakeRouteSample(decoder, state, sample, plan[w].Count, host, flags));
    } else {
      TConversionRun run(decoder, encoder, state, sample, host, flags);
      reports.push_back(run.Run(TRunStart::HeldPicture));
    }
    if (reports.back().Outcome == roCancelled) break;
  }
  return reports;
}

}  // namespace cw
