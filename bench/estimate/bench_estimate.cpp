// What the expected size costs once the video is open, as in the window, where
// the estimator keeps its video from one change to the next:
//
//   bench_estimate CLIP FORMAT [GIF QUALITY] [WIDTH] [RATE] [ROUNDS]
//
// FORMAT is a format index (0 JPEG, 1 BMP, 2 animated GIF, 3 still GIF, 4 TGA,
// 5 TIFF, 6 PCX, 7 PNG, 8 ICO), GIF QUALITY 0..7 (0), WIDTH the output width with
// the height by the aspect (the video's size when 0 or left out), RATE pictures
// per second (10), over the whole clip. The first estimate also opens the video;
// the ROUNDS (3) after it are timed. Prints the estimate's bytes and the median
// wall and CPU (user + sys, all threads) seconds of one estimate.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "convert/size_estimate.h"
#include "player/video_loader.h"

namespace {

double CpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: bench_estimate CLIP FORMAT [GIF QUALITY] [WIDTH] [RATE] [ROUNDS]\n");
    return 2;
  }
  const std::string clip = argv[1];
  cw::TFFDecoder decoder;
  cw::PlayerState state;
  cw::ConversionSettings settings;
  const cw::TLoadResult load = cw::LoadVideo(decoder, state, settings, clip, "LibAV");
  if (!load.Loaded()) {
    std::fprintf(stderr, "cannot load %s: %s\n", clip.c_str(), load.Message.c_str());
    return 1;
  }
  settings.OutputFormat = std::atoi(argv[2]);
  settings.GifQuality = argc > 3 ? std::atoi(argv[3]) : 0;
  const int width = argc > 4 ? std::atoi(argv[4]) : 0;
  if (width > 0) {
    settings.SizeMode = cw::smUserDefined;
    settings.OutputWidth = std::to_string(width);
    settings.OutputHeight = std::to_string((width * state.VideoHeight / state.VideoWidth + 1) / 2 * 2);
  }
  settings.ImagesPerSecond = argc > 5 ? argv[5] : "10";
  const int rounds = argc > 6 ? std::max(std::atoi(argv[6]), 1) : 3;
  cw::SetWorkRange(state, settings, 0, state.VideoDuration);

  cw::TSizeEstimator estimator("LibAV");
  std::optional<cw::TSizeEstimate> estimate = estimator.Estimate(settings);
  std::vector<double> walls, cpus;
  for (int round = 0; round < rounds && estimate; ++round) {
    const double cpu = CpuSeconds();
    const auto start = std::chrono::steady_clock::now();
    estimate = estimator.Estimate(settings);
    walls.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    cpus.push_back(CpuSeconds() - cpu);
  }
  if (!estimate) {
    std::fprintf(stderr, "no estimate: %s\n", estimator.LastError().c_str());
    return 1;
  }
  std::printf("%lld %.2f %.2f\n", static_cast<long long>(estimate->Bytes), Median(walls), Median(cpus));
  return 0;
}
