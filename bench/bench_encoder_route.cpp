// The encoder route on a 720p H.264 clip (6 s, 25 pictures per second) at 10
// images per second and 480x270, next to the ffmpeg program making a GIF of the
// same clip in the same run:
//   ffmpeg_global  the usual recipe, one palette for the whole clip
//                  (split, palettegen, paletteuse; sierra2_4a)
//   ffmpeg_single  the filters our component runs (a palette per picture)
// Wall time and CPU time (all threads) are both recorded: the machine is shared,
// so CPU time is the steadier figure. Ratios are printed at the end.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "convert/encoder_route.h"

namespace {

namespace fs = std::filesystem;

constexpr int kSeconds = 6;
// The ffmpeg recipes use this filter chain, matching the settings given to our route: 10 images
// per second at 480 x 270.
const char* const kScale = "fps=10,scale=480:270:flags=lanczos";

const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path path = fs::temp_directory_path() / "clipweaver_bench";
    // The OutputPics subfolder is created next to the clip before any route runs.
    fs::create_directories(path / "OutputPics");
    return path;
  }();
  return folder;
}

const std::string& Clip() {
  static const std::string clip = [] {
    const fs::path path = Folder() / "route_720p_h264.mp4";
    if (!fs::exists(path)) {
      const std::string command =
          "ffmpeg -nostdin -hide_banner -loglevel error -y -f lavfi -i testsrc2=s=1280x720:r=25 "
          "-f lavfi -i mandelbrot=s=480x480:r=25 -filter_complex overlay=x=100:y=100,format=yuv420p "
          "-t " +
          std::to_string(kSeconds) + " -c:v libx264 -preset veryfast -crf 23 '" + path.string() + "'";
      if (std::system(command.c_str()) != 0) std::abort();
    }
    return path.string();
  }();
  return clip;
}

// Returns user time plus system time in seconds. For example, 1 s and 250000 µs of user time plus
// 0 s and 500000 µs of system time give 1.75 s.
double CpuSeconds(int who) {
  rusage usage{};
  getrusage(who, &usage);
  const auto seconds = [](const timeval& t) { return t.tv_sec + t.tv_usec / 1e6; };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Holds the best results per benchmark name. Wall and Cpu of 0 mean nothing has been recorded yet.
// Bytes holds the GIF size from the most recent iteration, not the best one.
struct TBest {
  double Wall = 0, Cpu = 0;
  uintmax_t Bytes = 0;
};
std::map<std::string, TBest> best;

void Record(benchmark::State& state, const std::string& name, double wall, double cpu, const fs::path& gif) {
  TBest& b = best[name];
  // Keeps the smallest wall time and the smallest CPU time separately, so the two minimums may
  // come from different iterations.
  if (b.Wall == 0 || wall < b.Wall) b.Wall = wall;
  if (b.Cpu == 0 || cpu < b.Cpu) b.Cpu = cpu;
  b.Bytes = fs::exists(gif) ? fs::file_size(gif) : 0;
  state.SetIterationTime(wall);
  state.counters["cpu_s"] = cpu;
  state.counters["gif_kB"] = static_cast<double>(b.Bytes) / 1024;
}

// A host that never waits and never shows progress. It answers no to every question and reports a
// track width of 100, so the route runs without any user interaction.
class TQuietHost : public cw::TRunHost {
 public:
  void Pump() override {}
  void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  int TrackWidth() const override { return 100; }
  void SetProgress(double, const std::string&) override {}
  void ShowProgressLabel(bool) override {}
  void OpenResult(const std::string&, bool) override {}
};

void Route(benchmark::State& state, const std::string& name, const std::string& effect) {
  cw::TFFEncoder encoder;
  if (!encoder.LoadAVLib("LibAV")) {
    state.SkipWithError("no media libraries");
    return;
  }
  cw::ConversionSettings settings;
  settings.InputFile = Clip();
  settings.OutputFolder = Folder().string();
  // kSeconds times one million, which is 6,000,000 for the 6 s clip.
  settings.EndTime = kSeconds * 1'000'000LL;
  settings.ImagesPerSecond = "10";
  settings.SizeMode = cw::smUserDefined;
  settings.OutputWidth = "480";
  settings.OutputHeight = "270";
  settings.Effect = effect;
  // The result path is worked out from the settings once, so the loop can delete the file before
  // each run and then confirm that this run wrote it again.
  const fs::path gif = cw::EncoderResultPath(settings);
  // The hook treats each row as Width() * 4 bytes and replaces each byte v with 255 - v. For
  // example, 200 becomes 55.
  const auto invert = [](cw::TBitmap& bitmap, const std::string&) {
    for (int y = 0; y < bitmap.Height(); ++y) {
      uint8_t* row = bitmap.ScanLine(y);
      for (int x = 0; x < bitmap.Width() * 4; ++x) row[x] = static_cast<uint8_t>(255 - row[x]);
    }
  };
  for (auto _ : state) {
    fs::remove(gif);
    TQuietHost host;
    cw::TRunFlags flags;
    // The CPU reading is taken just before the route starts, and the difference afterwards covers
    // all of this process's threads during the run.
    const double cpu = CpuSeconds(RUSAGE_SELF);
    const auto start = std::chrono::steady_clock::now();
    cw::TEncoderRoute(encoder, settings, host, flags, invert).Run();
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!fs::exists(gif)) {
      state.SkipWithError("no GIF written");
      return;
    }
    Record(state, name, wall, CpuSeconds(RUSAGE_SELF) - cpu, gif);
  }
}

void Ffmpeg(benchmark::State& state, const std::string& name, const std::string& palette) {
  const fs::path gif = Folder() / (name + ".gif");
  // For ffmpeg_global the filter reads
  // "fps=10,scale=480:270:flags=lanczos,split[a][b];[a]palettegen[p];[b][p]paletteuse". Stream a
  // builds the palette and stream b is mapped through it.
  const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + Clip() + "' -filter_complex '" +
                              kScale + ",split[a][b];[a]" + palette + "' '" + gif.string() + "'";
  for (auto _ : state) {
    // ffmpeg runs as a child process, so its CPU time shows up under RUSAGE_CHILDREN once
    // std::system has waited for it.
    const double cpu = CpuSeconds(RUSAGE_CHILDREN);
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
    const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    Record(state, name, wall, CpuSeconds(RUSAGE_CHILDREN) - cpu, gif);
  }
}

void BM_EncoderRoute(benchmark::State& state) { Route(state, "route", "None"); }
void BM_EncoderRouteWithHook(benchmark::State& state) { Route(state, "route_hook", "Invert"); }
void BM_FfmpegGlobalPalette(benchmark::State& state) {
  Ffmpeg(state, "ffmpeg_global", "palettegen[p];[b][p]paletteuse");
}
void BM_FfmpegPalettePerPicture(benchmark::State& state) {
  Ffmpeg(state, "ffmpeg_single", "palettegen=stats_mode=single[p];[b][p]paletteuse=new=1:dither=sierra2_4a");
}

BENCHMARK(BM_EncoderRoute)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_EncoderRouteWithHook)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FfmpegGlobalPalette)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_FfmpegPalettePerPicture)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  Clip();  // made before any timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  const auto ratio = [](const char* ours, const char* theirs) {
    const TBest& a = best[ours];
    const TBest& b = best[theirs];
    // A ratio is printed only when both names have a wall time. The size ratio is printed as 0
    // when the ffmpeg GIF size is 0.
    if (a.Wall > 0 && b.Wall > 0)
      std::printf("%-12s / %-14s  wall %.2f (%.2f s vs %.2f s)  cpu %.2f (%.2f s vs %.2f s)  size %.2f\n", ours, theirs,
                  a.Wall / b.Wall, a.Wall, b.Wall, a.Cpu / b.Cpu, a.Cpu, b.Cpu,
                  b.Bytes ? static_cast<double>(a.Bytes) / b.Bytes : 0.0);
  };
  ratio("route", "ffmpeg_global");
  ratio("route", "ffmpeg_single");
  ratio("route_hook", "ffmpeg_single");
  return 0;
}
