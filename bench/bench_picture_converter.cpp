// Converting one decoded picture (yuv420p) into a bitmap: at the benchmark clips'
// sizes, at phone and odd widths, turned upright (a phone's portrait clip stored
// landscape) and stretched to square pixels (DVD 16:9).
//
//   build/bench/bench_picture_converter
#include <benchmark/benchmark.h>

#include <string>

#include "media/picture_converter.h"

using namespace cw;

namespace {

// Fills a yuv420p picture tagged as BT.709 limited range. Every sample is 16 + (x * 7 + y * 3 +
// plane * 50) % 220, so values range from 16 to 235.
ff::TFrame GradientPicture(int width, int height) {
  ff::TFrame picture = ff::MakeFrame();
  picture->format = AV_PIX_FMT_YUV420P;
  picture->width = width;
  picture->height = height;
  picture->colorspace = AVCOL_SPC_BT709;
  picture->color_range = AVCOL_RANGE_MPEG;
  // An alignment of 0 lets FFmpeg choose its own alignment, so each linesize may be wider than the
  // picture. That is why rows are addressed through linesize.
  if (av_frame_get_buffer(picture.get(), 0) < 0) return nullptr;
  for (int plane = 0; plane < 3; ++plane) {
    // The chroma planes are half size, rounded up. For example, a width of 361 gives 181 chroma
    // columns.
    const int rows = plane == 0 ? height : (height + 1) / 2;
    const int columns = plane == 0 ? width : (width + 1) / 2;
    for (int y = 0; y < rows; ++y)
      for (int x = 0; x < columns; ++x)
        picture->data[plane][y * picture->linesize[plane] + x] =
            static_cast<uint8_t>(16 + (x * 7 + y * 3 + plane * 50) % 220);
  }
  return picture;
}

enum TShape { shPlain, shTurned, shWidePixels };

void BM_ConvertPicture(benchmark::State& state) {
  // The benchmark arguments are, in order: width, height, bits per pixel, and shape.
  const int width = static_cast<int>(state.range(0)), height = static_cast<int>(state.range(1));
  const int bits = static_cast<int>(state.range(2));
  const auto shape = static_cast<TShape>(state.range(3));
  const ff::TFrame picture = GradientPicture(width, height);
  TPictureConverter converter;
  TPictureGeometry geometry;
  if (shape == shTurned) geometry.Orientation = {true, true, false};  // a clockwise quarter turn
  if (shape == shWidePixels) geometry.AspectNum = 64, geometry.AspectDen = 45;
  converter.SetGeometry(geometry);
  TBitmap bitmap;
  std::string error;
  for (auto _ : state) {
    if (!converter.Convert(*picture, bitmap, bits, error)) state.SkipWithError(error.c_str());
    benchmark::ClobberMemory();
  }
  // Indexed by TShape. The label shows the bitmap size that Convert actually produced, which can
  // differ from the input size when the picture is turned or its pixels are stretched.
  const char* names[] = {"", " turned", " 64:45 pixels"};
  state.SetLabel(std::to_string(width) + "x" + std::to_string(height) + names[shape] + " to " +
                 std::to_string(bitmap.Width()) + "x" + std::to_string(bitmap.Height()) + "x" + std::to_string(bits));
}
BENCHMARK(BM_ConvertPicture)
    ->Args({640, 480, 24, shPlain})
    ->Args({1280, 720, 24, shPlain})
    ->Args({1920, 1080, 24, shPlain})
    ->Args({1280, 720, 32, shPlain})
    ->Args({360, 240, 24, shPlain})
    ->Args({1080, 1920, 24, shPlain})
    ->Args({1080, 1920, 32, shPlain})
    ->Args({1920, 1080, 24, shTurned})
    ->Args({1920, 1080, 32, shTurned})
    ->Args({720, 576, 24, shWidePixels})
    ->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
