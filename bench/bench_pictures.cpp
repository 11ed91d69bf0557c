// Resampling next to swscale on the same BGR24 picture, and every effect in
// megapixels per second.
#include <benchmark/benchmark.h>

extern "C" {
#include <libswscale/swscale.h>
}

#include "media/image_resample.h"
#include "picture/effects.h"
#include "picture/fast_resize.h"

using namespace cw;

namespace {

// The resampling benchmarks scale 1920 x 1080 down to 480 x 270, a factor of four in each
// direction.
constexpr int kSourceWidth = 1920, kSourceHeight = 1080;
constexpr int kTargetWidth = 480, kTargetHeight = 270;

// A picture with detail everywhere (gradients and a diagonal pattern).
TBitmap Frame(int bits, int width = kSourceWidth, int height = kSourceHeight) {
  TBitmap b(width, height, bits);
  // The step is 3 bytes per pixel at 24 bits and 4 at 32 bits. Only the first three bytes of each
  // pixel are written.
  const int step = bits / 8;
  for (int r = 0; r < height; ++r) {
    uint8_t* p = b.StorageRow(r);
    for (int x = 0; x < width; ++x, p += step) {
      p[0] = static_cast<uint8_t>(x * 255 / width);
      p[1] = static_cast<uint8_t>(r * 255 / height);
      // The diagonal pattern repeats every 32 pixels. For example, x + r = 37 gives (37 & 31) * 8
      // = 40.
      p[2] = static_cast<uint8_t>(((x + r) & 31) * 8);
    }
  }
  return b;
}

const TBitmap& SharedFrame() {
  // Built on first use and shared by BM_Resample, BM_Swscale and BM_ApplyWorkImageEffect.
  static const TBitmap frame = Frame(24);
  return frame;
}

void BM_Resample(benchmark::State& state) {
  const auto filter = static_cast<TResampleFilter>(state.range(0));
  const TBitmap& frame = SharedFrame();
  for (auto _ : state) benchmark::DoNotOptimize(ResampleBitmap(frame, kTargetWidth, kTargetHeight, filter));
  state.SetLabel(filter == rfLanczos3 ? "ours lanczos3" : filter == rfBSpline ? "ours bspline" : "ours nearest");
}
BENCHMARK(BM_Resample)->Arg(rfLanczos3)->Arg(rfBSpline)->Arg(rfNone)->Unit(benchmark::kMillisecond);

// Lanczos3 from the benchmark clips' sizes to 480 wide, into storage kept from
// one picture to the next as the run does.
void BM_ResampleClipSize(benchmark::State& state) {
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const TBitmap frame = Frame(24, width, height);
  // Keeps the aspect ratio and rounds the height to an even number. For 854 x 480, 480 * 480 / 854
  // = 269, and (269 + 1) / 2 * 2 = 270. For 640 x 480 the result stays at 360.
  const int targetHeight = (480 * height / width + 1) / 2 * 2;
  TBitmap result;
  for (auto _ : state) {
    // Writes into the same result bitmap on every iteration.
    ResampleBitmap(frame, 480, targetHeight, rfLanczos3, result);
    benchmark::DoNotOptimize(result.Bits());
  }
}
BENCHMARK(BM_ResampleClipSize)
    ->Args({640, 480})
    ->Args({854, 480})
    ->Args({1280, 720})
    ->Args({1920, 1080})
    ->Unit(benchmark::kMicrosecond);

void BM_Swscale(benchmark::State& state) {
  const int flags = static_cast<int>(state.range(0));
  const TBitmap& frame = SharedFrame();
  // Sets up a BGR24 to BGR24 scale with the same sizes as BM_Resample, so the two are compared on
  // the same work. Only the filter flag differs between runs.
  SwsContext* context = sws_getContext(kSourceWidth, kSourceHeight, AV_PIX_FMT_BGR24, kTargetWidth, kTargetHeight,
                                       AV_PIX_FMT_BGR24, flags, nullptr, nullptr, nullptr);
  TBitmap out(kTargetWidth, kTargetHeight, 24);
  // Top row first with positive strides, the way a decoder hands pictures over.
  const uint8_t* source[4] = {frame.ScanLine(0), nullptr, nullptr, nullptr};
  const int sourceStride[4] = {-frame.RowBytes(), 0, 0, 0};
  uint8_t* dest[4] = {out.ScanLine(0), nullptr, nullptr, nullptr};
  const int destStride[4] = {-out.RowBytes(), 0, 0, 0};
  for (auto _ : state) {
    sws_scale(context, source, sourceStride, 0, kSourceHeight, dest, destStride);
    benchmark::ClobberMemory();
  }
  sws_freeContext(context);
  state.SetLabel(flags == SWS_LANCZOS ? "swscale lanczos" : "swscale bicubic");
}
BENCHMARK(BM_Swscale)->Arg(SWS_LANCZOS)->Arg(SWS_BICUBIC)->Unit(benchmark::kMillisecond);

const char* const kEffects[] = {"None",    "Black/White", "GrayScale", "Emboss", "Invert", "Blur",
                                "Sharpen", "Noise",       "Brighten",  "Red",    "Green",  "Blue"};

// The preview route: 32-bit pictures of 1920x1080.
void BM_ApplyEffect(benchmark::State& state) {
  const char* effect = kEffects[state.range(0)];
  static const TBitmap frame = Frame(32);
  TBitmap picture;
  for (auto _ : state) {
    // Copying the source frame back in is excluded from the timing, so each effect starts from the
    // unchanged picture and only the effect itself is measured.
    state.PauseTiming();
    picture = frame;
    state.ResumeTiming();
    ApplyEffect(picture, effect);
    benchmark::DoNotOptimize(picture.Bits());
  }
  state.SetLabel(effect);
  // Each iteration handles 1920 * 1080 = 2.0736 megapixels, and kIsRate turns the total into a
  // rate per second.
  state.counters["MP/s"] = benchmark::Counter(
      static_cast<double>(kSourceWidth) * kSourceHeight * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
// Runs 0 to 11, which covers each of the twelve entries in kEffects.
BENCHMARK(BM_ApplyEffect)->DenseRange(0, 11)->Unit(benchmark::kMillisecond);

// The run's route: the toolkit variants on a 24-bit work image.
void BM_ApplyWorkImageEffect(benchmark::State& state) {
  const char* effect = kEffects[state.range(0)];
  TImageView view;
  for (auto _ : state) {
    state.PauseTiming();
    view.IO.Bitmap() = SharedFrame();
    state.ResumeTiming();
    ApplyWorkImageEffect(view, effect);
    benchmark::DoNotOptimize(view.IO.Bitmap().Bits());
  }
  state.SetLabel(effect);
  state.counters["MP/s"] = benchmark::Counter(
      static_cast<double>(kSourceWidth) * kSourceHeight * state.iterations() / 1e6, benchmark::Counter::kIsRate);
}
// Arguments 2, 4 and 8 select GrayScale, Invert and Noise from kEffects.
BENCHMARK(BM_ApplyWorkImageEffect)->Arg(2)->Arg(4)->Arg(8)->Unit(benchmark::kMillisecond);

void BM_FastResize(benchmark::State& state) {
  static const TBitmap frame = Frame(32);
  for (auto _ : state) benchmark::DoNotOptimize(FastResize(frame, 1280, 720));
  state.SetLabel("1920x1080 -> 1280x720, 32 bits");
}
BENCHMARK(BM_FastResize)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
