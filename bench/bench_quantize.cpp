// Colour reduction speed on a photo-like 640x360 frame, in megapixels per second;
// best quality also on the same frame without noise, where dithering meets the
// same colours again and again (as on smooth gradients and screen content).
#include <benchmark/benchmark.h>

#include <cmath>
#include <cstdint>

#include "gif/gif_quantize.h"

using namespace cw;

namespace {

// Smooth colour gradients, a few soft-edged discs and bars, and sensor-like noise
// (when `noisy`); the same picture on every run.
TBitmap PhotoLikeFrame(int width, int height, bool noisy) {
  TBitmap picture(width, height, 24);
  // The seed is fixed, so each call with the same arguments draws the same sequence and gives the
  // same picture.
  uint32_t seed = 12345;
  auto noise = [&seed, noisy] {
    seed = seed * 1664525u + 1013904223u;
    // Takes the top byte of the next state modulo 13 and shifts it to the range -6 to +6. When
    // noisy is false it returns 0, although the state still advances.
    return noisy ? static_cast<int>((seed >> 24) % 13) - 6 : 0;
  };
  struct Disc {
    double x, y, r;
    int red, green, blue;
  };
  const Disc discs[] = {{0.25, 0.4, 0.18, 220, 180, 140},
                        {0.7, 0.55, 0.22, 40, 90, 160},
                        {0.5, 0.8, 0.12, 200, 60, 50},
                        {0.85, 0.2, 0.1, 250, 230, 90}};
  for (int y = 0; y < height; ++y) {
    uint8_t* row = picture.ScanLine(y);
    const double v = double(y) / height;
    for (int x = 0; x < width; ++x) {
      const double u = double(x) / width;
      // Sky-to-ground gradient with a gentle wave.
      double r = 70 + 120 * v + 30 * std::sin(6.0 * u);
      double g = 110 + 60 * (1 - v) + 25 * std::cos(4.0 * u + 2.0 * v);
      double b = 200 - 140 * v + 20 * std::sin(9.0 * v);
      for (const Disc& d : discs) {
        // dx is scaled by width / height so that a disc's radius, given as a fraction of the
        // height, comes out round rather than stretched across 640 x 360.
        const double dx = (u - d.x) * width / height, dy = v - d.y;
        const double edge = std::sqrt(dx * dx + dy * dy) / d.r;
        if (edge < 1.0) {
          // The disc colour fully covers the background up to 0.85 of the radius, then fades out
          // linearly. For example, at edge 0.925 the weight w is 0.5.
          const double w = edge < 0.85 ? 1.0 : (1.0 - edge) / 0.15;
          // Darkens each disc toward its rim, from full brightness at the centre to 0.65 at the
          // edge.
          const double shade = 1.0 - 0.35 * edge;
          r = r * (1 - w) + d.red * shade * w;
          g = g * (1 - w) + d.green * shade * w;
          b = b * (1 - w) + d.blue * shade * w;
        }
      }
      // Bars fall on cells 40 wide and 90 tall, wherever (x / 40 + y / 90) % 7 is 3.
      if ((x / 40 + y / 90) % 7 == 3) r = r * 0.6 + 30, g = g * 0.6 + 60, b *= 0.6;  // dark bars
      auto clamp = [](double c) { return static_cast<uint8_t>(c < 0 ? 0 : (c > 255 ? 255 : c)); };
      // Bytes are stored in blue, green, red order. Each channel draws its own noise value.
      row[3 * x + 0] = clamp(b + noise());
      row[3 * x + 1] = clamp(g + noise());
      row[3 * x + 2] = clamp(r + noise());
    }
  }
  return picture;
}

void Reduce(benchmark::State& state, TColorReduction reduction, TDitherMode dither, bool noisy = true) {
  const TBitmap frame = PhotoLikeFrame(640, 360, noisy);
  for (auto _ : state) {
    // Reduces to an 8-bit result. Building the frame happens outside the loop, so it is never
    // timed.
    TBitmap result = QuantizeBitmap(frame, reduction, dither, nullptr, 8);
    benchmark::DoNotOptimize(result.Bits());
  }
  // kIsIterationInvariantRate multiplies the per-iteration value, 640 * 360 = 0.2304 megapixels,
  // by the iteration count and divides by the elapsed time.
  state.counters["Mpx/s"] =
      benchmark::Counter(double(frame.Width()) * frame.Height() * 1e-6, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK_CAPTURE(Reduce, BestQuality_QuantizeWindows_FloydSteinberg, rmQuantizeWindows, dmFloydSteinberg)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reduce, BestQuality_QuantizeWindows_FloydSteinberg_NoNoise, rmQuantizeWindows, dmFloydSteinberg,
                  false)
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reduce, Netscape_FloydSteinberg, rmNetscape, dmFloydSteinberg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reduce, GrayScale_FloydSteinberg, rmGrayScale, dmFloydSteinberg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reduce, Monochrome_FloydSteinberg, rmMonochrome, dmFloydSteinberg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reduce, Windows20_FloydSteinberg, rmWindows20, dmFloydSteinberg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reduce, WindowsGray_FloydSteinberg, rmWindowsGray, dmFloydSteinberg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(Reduce, Quantize8_Nearest, rmQuantize, dmNearest)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
