// probe VIDEO [--ips TEXT]: loads VIDEO as the desktop program does and prints
// the facts it derives, one per line.
#include <cstdio>

#include "cli/cli_commands.h"
#include "player/video_loader.h"

namespace cw::cli {

namespace {
int ProbeUsage() {
  std::fputs("usage: clipweaver-cli probe VIDEO [--ips TEXT]\n", stderr);
  return kExitUsage;
}
}  // namespace

int RunProbe(const std::vector<std::string>& arguments) {
  std::string video;
  ConversionSettings settings;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (arguments[i] == "--ips") {
      if (i + 1 >= arguments.size()) return ProbeUsage();
      settings.ImagesPerSecond = arguments[++i];
    } else if (video.empty() && !arguments[i].empty() && arguments[i][0] != '-') {
      video = arguments[i];
    } else {
      return ProbeUsage();
    }
  }
  if (video.empty()) return ProbeUsage();

  TFFDecoder decoder;
  PlayerState state;
  const TLoadResult result = LoadVideo(decoder, state, settings, video, LibraryFolder());
  if (!result.Loaded()) {
    std::fprintf(stderr, "%s\n", result.Message.c_str());
    return kExitFailure;
  }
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
