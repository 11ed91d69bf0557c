// Work on an animation stops at the stop query in force: at the next frame of the
// optimiser's and writer's passes, on every thread, and at the next row of a
// picture being reduced.
#include <gtest/gtest.h>

#include <atomic>
#include <functional>
#include <random>
#include <sstream>

#include "gif/gif_optimize_options.h"
#include "gif/gif_parallel.h"
#include "gif/gif_quantize.h"
#include "gif/gif_stop.h"
#include "gif_optimize_fixtures.h"

namespace cw::test {
namespace {

// Frames of noise on local tables, each with a delay: every pass has work on each.
void FillAnimation(TGIFImage& image, int frames) {
  std::mt19937 random(3);
  Colors colors;
  for (int c = 0; c < 64; ++c) colors.push_back(MakeColor(c * 4, 255 - c * 4, c * 2));
  for (int f = 0; f < frames; ++f) {
    Bytes indices(64 * 48);
    for (uint8_t& index : indices) index = static_cast<uint8_t>(random() % 64);
    AddControl(AddFrame(image, 64, 48, indices, colors), 10);
  }
}

TEST(GifStop, AStopAskedForDuringAPassEndsItAtTheNextFrame) {
  SetParallelWorkers(2);
  const struct {
    const char* Name;
    std::function<void(TGIFImage&)> Work;
  } cases[] = {
      {"best quality optimise",
       [](TGIFImage& image) {
         image.Optimize(OptimizeOptionBit(ooCrop) | OptimizeOptionBit(ooMerge) | OptimizeOptionBit(ooCleanup) |
                            OptimizeOptionBit(ooReduceColors),
                        rmNone, dmNearest, 8);
       }},
      {"full optimise", [](TGIFImage& image) { image.Optimize(ooAll, rmNone, dmNearest, 8); }},
      {"write",
       [](TGIFImage& image) {
         std::ostringstream out;
         image.SaveToStream(out);
       }},
  };
  for (const auto& c : cases) {
    TGIFImage image;
    FillAnimation(image, 40);
    // The stop comes once the pass has begun.
    std::atomic<bool> stop = false;
    int reportsAfterStop = 0;
    image.OnProgress = [&](TGIFImage&, TProgressStage stage, int, bool, const TGIFRect&, const std::string&) {
      if (stop && stage == psRunning) ++reportsAfterStop;
      if (stage == psStarting) stop = true;
    };
    const TGIFStopQuery query = [&] { return stop.load(); };
    const TGIFStopScope scope(&query);
    EXPECT_THROW(c.Work(image), TGIFStopped) << c.Name;
    EXPECT_EQ(reportsAfterStop, 0) << c.Name;
  }
  SetParallelWorkers(0);
}

// The colour map optimiser reports no progress: it asks between frames all the same.
TEST(GifStop, ColorMapOptimiserStops) {
  TGIFImage image;
  FillAnimation(image, 8);
  const TGIFStopQuery query = [] { return true; };
  const TGIFStopScope scope(&query);
  EXPECT_THROW(image.OptimizeColorMap(), TGIFStopped);
}

// A picture being reduced stops within a row; without a query it is reduced whole.
TEST(GifStop, ReducingAPictureStopsAtTheNextRow) {
  TBitmap picture(64, 64, 24);
  for (int y = 0; y < picture.Height(); ++y)
    for (int x = 0; x < picture.Width() * 3; ++x) picture.ScanLine(y)[x] = static_cast<uint8_t>(x * 5 + y * 3);
  EXPECT_EQ(QuantizeBitmap(picture, rmQuantizeWindows, dmFloydSteinberg, nullptr, 8).Height(), 64);
  for (TDitherMode dither : {dmNearest, dmFloydSteinberg, dmStucki}) {
    int rows = 0;
    const TGIFStopQuery query = [&] { return ++rows > 3; };
    const TGIFStopScope scope(&query);
    EXPECT_THROW(QuantizeBitmap(picture, rmNetscape, dither, nullptr, 8), TGIFStopped) << dither;
    EXPECT_EQ(rows, 4) << dither;
  }
}

}  // namespace
}  // namespace cw::test
