#include <gtest/gtest.h>

#include "settings/format_caption.h"

namespace cw {
namespace {

TEST(FormatCaption, SaysTheFormatAndForAnAnimatedGifItsQualityAndDelay) {
  const struct {
    int Format;
    int Quality;
    const char* Delay;
    const char* ImagesPerSecond;
    const char* Whole;
  } cases[] = {
      {ofAnimatedGif, gqBestQuality, "0.1", "1", "Animated GIF \xC2\xB7 Best Quality (slowest) \xC2\xB7 0.1 s"},
      {ofAnimatedGif, 7, "0.1", "1", "Animated GIF \xC2\xB7 High Quality, Small File \xC2\xB7 0.1 s"},
      // The list's trailing blank is not shown before the separator.
      {ofAnimatedGif, 3, "0.25", "1", "Animated GIF \xC2\xB7 GrayScale \xC2\xB7 0.25 s"},
      // The GIF keeps hundredths: that is what its pictures are shown for.
      {ofAnimatedGif, 6, "0.123", "1", "Animated GIF \xC2\xB7 Monochrome B/W \xC2\xB7 0.12 s"},
      {ofAnimatedGif, 2, "slow", "1", "Animated GIF \xC2\xB7 Netscape 216 Colors \xC2\xB7 0.1 s"},
      // FFmpeg's GIF muxer shows each picture for one step of the rate, whatever the delay.
      {ofAnimatedGif, gqWindows256, "0.1", "4", "Animated GIF \xC2\xB7 Windows 256 Colors \xC2\xB7 0.25 s"},
      {ofAnimatedGif, gqWindows256, "0.1", "0", "Animated GIF \xC2\xB7 Windows 256 Colors"},
      {ofPng, 7, "0.1", "1", "PNG"},
      {ofStillGif, 7, "0.1", "1", "Still GIF"},
      {42, 7, "0.1", "1", "Still GIF"},  // the format a run writes for an index outside the list
  };
  for (const auto& c : cases) {
    ConversionSettings settings;
    settings.OutputFormat = c.Format;
    settings.GifQuality = c.Quality;
    settings.FrameDelay = c.Delay;
    settings.ImagesPerSecond = c.ImagesPerSecond;
    const TFormatCaption caption = FormatCaptionFor(settings);
    EXPECT_EQ(caption.Whole, c.Whole);
    // The caption is the format alone; the detail is the rest of the sentence.
    EXPECT_EQ(caption.Detail.empty() ? caption.Format : caption.Format + " \xC2\xB7 " + caption.Detail, c.Whole);
  }
}

}  // namespace
}  // namespace cw
