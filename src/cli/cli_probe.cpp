// probe VIDEO [--ips TEXT]: loads VIDEO as the desktop program does and prints
// the facts it derives, one per line.
#include <cstdio>

#include "cli/cli_arguments.h"
#include "cli/cli_commands.h"
#include "cli/cli_probe_json.h"
#include "player/video_loader.h"

namespace cw::cli {

namespace {
// The same text is printed after an argument error and returned by ProbeUsageText for "help probe"
// and "probe --help".
constexpr const char* kProbeUsage =
    "usage: clipweaver-cli probe [--ips TEXT] [--json] [--] VIDEO\n"
    "  --ips TEXT   images per second the output frame count is computed with (default 1)\n"
    "  --json       the facts as one JSON object\n"
    "  --           ends the options (for a VIDEO whose name starts with \"-\")\n";

int ProbeUsage() {
  std::fputs(kProbeUsage, stderr);
  // kExitUsage separates bad arguments from a video that fails to load, which returns
  // kExitFailure.
  return kExitUsage;
}
}  // namespace

const char* ProbeUsageText() { return kProbeUsage; }

int RunProbe(const std::vector<std::string>& arguments) {
  std::string video;
  bool json = false;
  ConversionSettings settings;
  // Every argument error surfaces as a TUsageError caught below and is reported with the usage,
  // before any file is opened.
  try {
    TArgumentReader reader(arguments);
    while (!reader.Done()) {
      const std::string argument = reader.Next();
      if (argument == "--ips") {
        // Text that reads as no number counts as 1, as in the program; a negative
        // rate has no meaning.
        settings.ImagesPerSecond = reader.Value(argument);
        // The check uses the parsed value, but the message quotes the text exactly as given.
        if (settings.ImagesPerSecondValue() < 0)
          throw TUsageError("--ips: \"" + settings.ImagesPerSecond + "\" is a negative rate");
      } else if (argument == "--json") {
        json = true;
      } else if (video.empty() && reader.Positional(argument)) {
        video = argument;
      } else {
        throw TUsageError("unexpected argument \"" + argument + "\"");
      }
    }
    // Options alone, or no arguments at all, end here.
    if (video.empty()) throw TUsageError("no VIDEO given");
  } catch (const TUsageError& error) {
    std::fprintf(stderr, "clipweaver-cli probe: %s\n", error.what());
    return ProbeUsage();
  }

  TFFDecoder decoder;
  PlayerState state;
  // The loader fills `state` with the facts printed below. On failure only the result's message is
  // shown.
  const TLoadResult result = LoadVideo(decoder, state, settings, video, LibraryFolder());
  if (!result.Loaded()) {
    std::fprintf(stderr, "%s\n", result.Message.c_str());
    return kExitFailure;
  }
  // The JSON form replaces the text lines and is built from the same state.
  if (json) {
    std::fputs(ProbeJson(video, state).c_str(), stdout);
    return 0;
  }
  // OriginalInfoText and EndPointText return whole "Name: value" lines, which is why the JSON form
  // strips their labels.
  std::printf("%s\n", OriginalInfoText(state).c_str());
  std::printf("VideoDuration: %lld\n", static_cast<long long>(state.VideoDuration));
  std::printf("FrameRate: %lld\n", static_cast<long long>(state.FrameRate));
  std::printf("TotalFrames: %lld\n", static_cast<long long>(state.TotalFrames));
  std::printf("FrameDuration: %lld\n", static_cast<long long>(state.FrameDuration));
  std::printf("VideoWidth: %d\n", state.VideoWidth);
  std::printf("VideoHeight: %d\n", state.VideoHeight);
  std::printf("OutputFrameCount: %d\n", state.OutputFrameCount);
  std::printf("%s\n", EndPointText(state.EndTime).c_str());
  return 0;
}

}  // namespace cw::cli
