// Optimize + OptimizeColorMap + SaveToFile of 100 frames of 480 x 270 from the sample
// clip, next to `gifsicle -O3` on the same unoptimised GIF in the same run, for each
// GIF quality (its colour reduction with Floyd-Steinberg dithering). Time and size
// ratios are printed at the end.
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "gif/gif_image.h"

namespace {

namespace fs = std::filesystem;
using namespace cw;

// 100 frames of 480 x 270 at 24 bits come to 38,880,000 bytes of raw pictures.
constexpr int kWidth = 480, kHeight = 270, kFrames = 100;

const fs::path& Folder() {
  static const fs::path folder = [] {
    const fs::path f = fs::temp_directory_path() / "clipweaver_bench_optimize";
    fs::create_directories(f);
    return f;
  }();
  return folder;
}

// The clip's first 100 pictures as 24-bit bitmaps, decoded by the ffmpeg program.
const std::vector<TBitmap>& Pictures() {
  static const std::vector<TBitmap> pictures = [] {
    // The clip path is worked out from this source file's location as ../assets/sample.mp4. The
    // run therefore needs that source tree to be present.
    const fs::path clip = fs::path(__FILE__).parent_path().parent_path() / "assets" / "sample.mp4";
    const fs::path raw = Folder() / "frames.bgr";
    const std::string command = "ffmpeg -nostdin -hide_banner -loglevel error -y -i '" + clip.string() +
                                "' -vf scale=480:270 -frames:v 100 -f rawvideo -pix_fmt bgr24 '" + raw.string() + "'";
    if (std::system(command.c_str()) != 0) std::abort();
    std::ifstream in(raw, std::ios::binary);
    std::vector<TBitmap> out;
    std::vector<uint8_t> row(kWidth * 3);
    for (int f = 0; f < kFrames; ++f) {
      TBitmap bitmap(kWidth, kHeight, 24);
      for (int y = 0; y < kHeight; ++y) {
        in.read(reinterpret_cast<char*>(row.data()), static_cast<std::streamsize>(row.size()));
        std::memcpy(bitmap.ScanLine(y), row.data(), row.size());
      }
      // Checked once per picture. Any short read in that picture leaves the stream failed, and the
      // run is aborted.
      if (!in) std::abort();
      out.push_back(std::move(bitmap));
    }
    return out;
  }();
  return pictures;
}

// Describes one GIF quality: its number, which is also the key for caches, results and file names;
// the colour reduction used when frames are added; the options passed to Optimize; and whether
// OptimizeColorMap runs afterwards.
struct TQuality {
  int Number;
  TColorReduction Reduction;
  TGIFOptimizeOptions Options;
  bool ColorMap;
};
const TQuality kQualities[] = {
    {0, rmQuantizeWindows, 23, false}, {2, rmNetscape, ooAll, true},    {3, rmGrayScale, ooAll, true},
    {4, rmWindows20, ooAll, true},     {5, rmWindowsGray, ooAll, true}, {6, rmMonochrome, ooAll, true},
};

// Only the first frame gets the loop extension, while every frame gets a graphic control extension
// with the given delay.
void AddTiming(TGIFSubImage& frame, int delay, bool loop) {
  if (loop) frame.Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(&frame));
  auto gce = std::make_unique<TGIFGraphicControlExtension>(&frame);
  gce->SetDelay(delay);
  frame.Extensions().Add(std::move(gce));
}

// The reduced frames of one quality, made once, as the run adds them.
TGIFImage& Unoptimised(const TQuality& q) {
  // Built lazily per quality number. Colour reduction happens once here and is never part of any
  // timed span.
  static std::map<int, std::unique_ptr<TGIFImage>> images;
  auto& image = images[q.Number];
  if (!image) {
    image = std::make_unique<TGIFImage>();
    image->SetColorReduction(q.Reduction);
    image->SetDitherMode(dmFloydSteinberg);
    for (const TBitmap& picture : Pictures()) {
      const int index = image->Add(picture);
      AddTiming(*image->Images()[index], 4, index == 0);
    }
  }
  return *image;
}

// Makes a fresh copy for each iteration, because Optimize changes the image it works on. The copy
// is made before the timer starts.
std::unique_ptr<TGIFImage> Copy(TGIFImage& source) {
  auto copy = std::make_unique<TGIFImage>();
  for (const auto& from : source.Images()) {
    auto frame = std::make_unique<TGIFSubImage>(copy.get());
    frame->SetBoundsRect(from->BoundsRect());
    std::memcpy(frame->Data(), from->Data(), static_cast<size_t>(from->DataSize()));
    // Each frame keeps its own colour map.
    frame->ColorMap().ImportColorMap(from->ColorMap().Data(), from->ColorMap().Count());
    TGIFSubImage& added = *frame;
    copy->Add(std::move(frame));
    // Count() is 1 only after the first frame has been added, so only that frame gets the loop
    // extension. The delay is read back from the source frame's graphic control extension, which
    // AddTiming always adds.
    AddTiming(added, from->GraphicControlExtension()->Delay(), copy->Images().Count() == 1);
  }
  return copy;
}

fs::path UnoptimisedFile(const TQuality& q) {
  const fs::path path = Folder() / ("unoptimised_q" + std::to_string(q.Number) + ".gif");
  // The unoptimised file is written only when it is missing. It serves as gifsicle's input and as
  // the last column of the table.
  if (!fs::exists(path)) Unoptimised(q).SaveToFile(path.string());
  return path;
}

struct TResult {
  // Starts at 1e9 seconds, so the first std::min always takes the measured time.
  double Seconds = 1e9;
  uintmax_t Bytes = 0;
};
std::map<int, TResult> ours, gifsicle;

void Ours(benchmark::State& state, TQuality q) {
  UnoptimisedFile(q);
  const fs::path out = Folder() / ("ours_q" + std::to_string(q.Number) + ".gif");
  for (auto _ : state) {
    auto image = Copy(Unoptimised(q));
    const auto start = std::chrono::steady_clock::now();
    // The timed span covers Optimize, the optional colour-map pass, and writing the file. The call
    // asks for no colour reduction (rmNone) and nearest dithering.
    image->Optimize(q.Options, rmNone, dmNearest, 8);
    // ColorMap is false only for quality 0, so that quality skips OptimizeColorMap.
    if (q.ColorMap) image->OptimizeColorMap();
    image->SaveToFile(out.string());
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    ours[q.Number].Seconds = std::min(ours[q.Number].Seconds, seconds);
  }
  // The file from the last iteration is the one measured.
  ours[q.Number].Bytes = fs::file_size(out);
  state.counters["bytes"] = static_cast<double>(ours[q.Number].Bytes);
}

void Gifsicle(benchmark::State& state, TQuality q) {
  const fs::path in = UnoptimisedFile(q);
  const fs::path out = Folder() / ("gifsicle_q" + std::to_string(q.Number) + ".gif");
  // gifsicle reads the same unoptimised file that our run reads through Unoptimised.
  const std::string command = "gifsicle -w -O3 '" + in.string() + "' -o '" + out.string() + "'";
  for (auto _ : state) {
    const auto start = std::chrono::steady_clock::now();
    if (std::system(command.c_str()) != 0) {
      state.SkipWithError("gifsicle failed");
      return;
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    state.SetIterationTime(seconds);
    gifsicle[q.Number].Seconds = std::min(gifsicle[q.Number].Seconds, seconds);
  }
  gifsicle[q.Number].Bytes = fs::file_size(out);
  state.counters["bytes"] = static_cast<double>(gifsicle[q.Number].Bytes);
}

void Register() {
  for (const TQuality& q : kQualities) {
    const std::string suffix = "/quality" + std::to_string(q.Number);
    // RegisterBenchmark passes q along to Ours and to Gifsicle, which gives one pair of benchmarks
    // per entry in kQualities.
    benchmark::RegisterBenchmark(("optimize_save" + suffix).c_str(), Ours, q)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
    benchmark::RegisterBenchmark(("gifsicle_O3" + suffix).c_str(), Gifsicle, q)
        ->UseManualTime()
        ->Iterations(3)
        ->Unit(benchmark::kMillisecond);
  }
}

}  // namespace

int main(int argc, char** argv) {
  // Registration comes before Initialize, so the command-line filter also applies to these
  // benchmarks.
  Register();
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  std::printf(
      "\nquality  ours ms  gifsicle -O3 ms  time ratio  ours bytes  gifsicle bytes  size ratio  unoptimised bytes\n");
  for (const TQuality& q : kQualities) {
    // A quality is left out of the table unless both of its benchmarks ran.
    if (!ours.count(q.Number) || !gifsicle.count(q.Number)) continue;
    const TResult& a = ours[q.Number];
    const TResult& b = gifsicle[q.Number];
    std::printf("%7d  %7.1f  %15.1f  %10.2f  %10ju  %14ju  %10.3f  %17ju\n", q.Number, a.Seconds * 1e3, b.Seconds * 1e3,
                a.Seconds / b.Seconds, a.Bytes, b.Bytes, double(a.Bytes) / double(b.Bytes),
                fs::file_size(UnoptimisedFile(q)));
  }
  benchmark::Shutdown();
  return 0;
}
