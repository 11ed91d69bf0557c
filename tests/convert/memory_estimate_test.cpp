// The memory a run needs against what the machine has, and the refusals.
#include <gtest/gtest.h>

#include "convert/memory_estimate.h"

namespace cw {
namespace {

constexpr uint64_t kGiB = uint64_t{1} << 30;

ConversionSettings Format(int format, int quality = gqBestQuality) {
  ConversionSettings settings;
  settings.OutputFormat = format;
  settings.GifQuality = quality;
  return settings;
}

TEST(MemoryEstimate, ARunThatDoesNotFitIsRefusedWithTheLargestSizeThatFits) {
  const ConversionSettings gif = Format(ofAnimatedGif);
  const TRunShape shape{640, 360, 8000, 8000, 2};
  EXPECT_EQ(SizeRefusal(gif, shape, 2 * kGiB),
            "Not enough memory for 8000 x 8000: the run needs about 3.0 GB, 2.0 GB are available. "
            "The largest size that fits is 6447 x 6447.");

  // The size named fits, one row more does not, and the aspect is kept.
  const TRunShape wide{640, 360, 16000, 9000, 40};
  const TPictureSize fitting = LargestFittingSize(gif, wide, 2 * kGiB);
  ASSERT_GT(fitting.Height, 0);
  EXPECT_NEAR(static_cast<double>(fitting.Width) / fitting.Height, 16.0 / 9.0, 0.002);
  EXPECT_LE(RunMemoryNeed(gif, {640, 360, fitting.Width, fitting.Height, 40}), 2 * kGiB);
  EXPECT_GT(RunMemoryNeed(gif, {640, 360, fitting.Width + 2, fitting.Height + 1, 40}), 2 * kGiB);
  EXPECT_TRUE(SizeRefusal(gif, {640, 360, fitting.Width, fitting.Height, 40}, 2 * kGiB).empty());

  // Unknown memory refuses nothing.
  EXPECT_TRUE(SizeRefusal(gif, shape, 0).empty());
}

// What is held grows as each route holds it: the animated GIF keeps every frame,
// the shared palette also its pictures in colour, stills and the encoder one
// picture whatever the count.
TEST(MemoryEstimate, FollowsWhatEachRouteHolds) {
  const TRunShape few{640, 360, 1920, 1080, 10}, many{640, 360, 1920, 1080, 1000};
  const ConversionSettings png = Format(ofPng), encoder = Format(ofAnimatedGif, gqWindows256);
  const ConversionSettings gif = Format(ofAnimatedGif), shared = Format(ofAnimatedGif, gqSharedPalette);
  EXPECT_EQ(RunMemoryNeed(png, few), RunMemoryNeed(png, many));
  EXPECT_EQ(RunMemoryNeed(encoder, few), RunMemoryNeed(encoder, many));
  EXPECT_GE(RunMemoryNeed(gif, many), RunMemoryNeed(gif, few) + 990ull * 1920 * 1080);
  EXPECT_GT(RunMemoryNeed(shared, many), RunMemoryNeed(gif, many));
  EXPECT_GT(RunMemoryNeed(png, {640, 360, 3840, 2160, 10}), RunMemoryNeed(png, few));
}

// The bundled sample (5 s, 640 x 360) at sizes people use runs within 2 GB on
// every route, even at 25 pictures a second.
TEST(MemoryEstimate, TheSampleClipAtSensibleSizesFits) {
  for (const int format : {ofAnimatedGif, ofPng, ofJpeg, ofStillGif})
    for (const int quality : {gqBestQuality, gqWindows256, gqSharedPalette})
      for (const TRunShape shape : {TRunShape{640, 360, 640, 360, 125}, TRunShape{640, 360, 1920, 1080, 125},
                                    TRunShape{640, 360, 3840, 2160, 5}}) {
        EXPECT_TRUE(SizeRefusal(Format(format, quality), shape, 2 * kGiB).empty())
            << format << " " << quality << " " << shape.Width << " " << shape.Frames;
      }
}

TEST(MemoryEstimate, GifPicturesBeyondTheFormatsLimitAreRefused) {
  EXPECT_EQ(SizeRefusal(Format(ofAnimatedGif), {640, 360, 70000, 100, 1}, 0),
            "A GIF picture is at most 65535 pixels wide and high; 70000 x 100 is too large.");
  EXPECT_FALSE(SizeRefusal(Format(ofStillGif), {640, 360, 100, 65536, 1}, 0).empty());
  EXPECT_TRUE(SizeRefusal(Format(ofAnimatedGif), {640, 360, 65535, 1, 1}, 0).empty());
  EXPECT_TRUE(SizeRefusal(Format(ofPng), {640, 360, 70000, 100, 1}, 0).empty());
}

}  // namespace
}  // namespace cw
