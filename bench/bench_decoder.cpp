// Pictures per second of TFFDecoder (Decode + CopyToBitmap at 32 bits) on a 720p
// H.264 clip, next to the ffmpeg program decoding the same clip in the same run:
// `ffmpeg -i clip -f null -` (decode only) and with `-pix_fmt bgra` (decode and
// convert to the same 32-bit pixels we produce). Ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <string>

#include "media/ff_decoder.h"

namespace {

constexpr int kSeconds = 8;
constexpr int kPictures = kSeconds * 25;

// Builds the clip once per process: the static's initialiser runs on the first call only, makes
// the folder, and calls the ffmpeg program only when the file is not already there, so later runs
// reuse it. A failed ffmpeg call aborts the whole run, because every benchmark needs the clip.
const std::string& Clip() {
  static const std::string clip = [] {
    const auto folder = std::filesystem::temp_directory_path() / "clipweaver_bench";
    std::filesystem::create_directories(folder);
    const auto path = folder / "decoder_720p_h264.mp4";
    if (!std::filesystem::exists(path)) {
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

// A name that has not run yet reads as 0 here, so its first recorded rate always wins, and main
// prints a ratio only when both names have a positive rate.
std::map<std::string, double> bestRate;  // pictures per second, per benchmark

void Record(benchmark::State& state, const std::string& name, double seconds, int pictures) {
  // For example, 200 pictures decoded in 0.5 s give 400 pictures per second.
  const double rate = pictures / seconds;
  if (rate > bestRate[name]) bestRate[name] = rate;
  state.counters["pictures/s"] = benchmark::Counter(rate);
}

void DecodeAll(benchmark::State& state, bool copy) {
  const std::string name = copy ? "decoder_32bit" : "decoder_only";
  // Each iteration builds a new decoder and opens the clip inside the timed span, so the measured
  // time includes library loading and file opening as well as decoding.
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    cw::TFFDecoder decoder;
    if (!decoder.LoadAVLib("LibAV") || !decoder.LoadFile(Clip())) {
      state.SkipWithError("cannot open the clip");
      return;
    }
    decoder.SetBitmapBitsPixel(32);
    cw::TBitmap bitmap;
    int pictures = 0;
    // Decode(-1) is called until it returns false, and each true result counts as one picture.
    while (decoder.Decode(-1)) {
      if (copy) decoder.CopyToBitmap(bitmap);
      ++pictures;
    }
    // When copy is false the bitmap is never filled. This call is still made so that both variants
    // end the same way.
    benchmark::DoNotOptimize(bitmap.Bits());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    // The clip lasts 8 s at 25 pictures per second, so a full decode yields exactly kPictures,
    // which is 200.
    if (pictures != kPictures) state.SkipWithError("wrong number of pictures");
    Record(state, name, seconds, pictures);
  }
}

void FfmpegNull(benchmark::State& state, const std::string& name, const std::string& options) {
  // The path is wrapped in single quotes for the shell. The command is built once, outside the
  // timed loop.
  const std::string command =
      "ffmpeg -nostdin -hide_banner -loglevel error -i '" + Clip() + "' " + options + " -f null -";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    // The timed span covers starting the ffmpeg process as well as its decoding, and std::system
    // waits for the process to finish.
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("ffmpeg failed");
      return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    // The rate uses kPictures rather than a count from ffmpeg, because the null output reports no
    // pictures back.
    Record(state, name, seconds, kPictures);
  }
}

void BM_DecoderDecodeAndCopy32(benchmark::State& state) { DecodeAll(state, true); }
void BM_DecoderDecodeOnly(benchmark::State& state) { DecodeAll(state, false); }
void BM_FfmpegNull(benchmark::State& state) { FfmpegNull(state, "ffmpeg_null", ""); }
void BM_FfmpegBgraNull(benchmark::State& state) { FfmpegNull(state, "ffmpeg_bgra_null", "-pix_fmt bgra"); }

BENCHMARK(BM_DecoderDecodeAndCopy32)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_DecoderDecodeOnly)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FfmpegNull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_FfmpegBgraNull)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

}  // namespace

int main(int argc, char** argv) {
  benchmark::Initialize(&argc, argv);
  if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
  // Calling Clip here means a clip made on a first run is never inside a benchmark's timed span.
  Clip();  // made before any timing
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // Each ratio divides our best rate by ffmpeg's best rate. A value above 1 means our decoder
  // produced more pictures per second.
  const auto ratio = [](const char* ours, const char* theirs) {
    if (bestRate[ours] > 0 && bestRate[theirs] > 0)
      std::printf("%-16s / %-16s = %.2f  (best %.1f vs %.1f pictures/s)\n", ours, theirs,
                  bestRate[ours] / bestRate[theirs], bestRate[ours], bestRate[theirs]);
  };
  ratio("decoder_32bit", "ffmpeg_null");
  ratio("decoder_32bit", "ffmpeg_bgra_null");
  ratio("decoder_only", "ffmpeg_null");
  return 0;
}
