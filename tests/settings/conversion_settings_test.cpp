/*
 * Tests the defaults of ConversionSettings and the values derived from its text fields. These are
 * the output frame count, work seconds, frame step, output size, frame delay and rate, and they
 * include the fallbacks for unparsable text and the locale's decimal separator. Also tests the
 * result folder and extension, and the exact texts and mappings of the settings tables.
 */
#include <clocale>
#include <limits>

#include <gtest/gtest.h>

#include "settings/conversion_settings.h"
#include "settings/settings_tables.h"

using namespace cw;

TEST(ConversionSettings, StartsFromTheDesignedDefaults) {
  const ConversionSettings s;
  EXPECT_EQ(s.InputFile, "");
  EXPECT_EQ(s.StartTime, 0);
  EXPECT_EQ(s.ImagesPerSecond, "1");
  EXPECT_EQ(s.SizeMode, smOriginalSize);
  EXPECT_EQ(s.OutputWidth, "0");
  EXPECT_EQ(s.OutputHeight, "0");
  EXPECT_EQ(s.Interpolation, 1);
  EXPECT_EQ(s.Effect, "None");
  EXPECT_EQ(s.OutputFormat, 2);
  EXPECT_EQ(s.JpegQuality, 90);
  EXPECT_EQ(s.BmpColors, bc24Bit);
  EXPECT_EQ(s.TgaColors, tg24Bit);
  EXPECT_FALSE(s.TgaCompression);
  EXPECT_EQ(s.TiffColors, tf24Bit);
  EXPECT_EQ(s.TiffCompression, 0);
  EXPECT_EQ(s.IcoSize, 32);
  EXPECT_EQ(s.IcoColors, ic256Colors);
  EXPECT_FALSE(s.IcoTransparent);
  EXPECT_EQ(s.IcoTransparentColor, MakeColor(255, 255, 255));
  EXPECT_EQ(s.GifQuality, 0);
  EXPECT_TRUE(s.GifDither);
  EXPECT_EQ(s.FrameDelay, "0.1");
}

// The count is Round((End − Start) in seconds × images per second) with ties to even. For example,
// 0.25 s × 2 = 0.5 gives 0, and 91.5 gives 92. Text that cannot be parsed counts as 1 image per
// second, a reversed range gives a negative count, and a count too large for int32 saturates at
// its maximum.
TEST(ConversionSettings, OutputFrameCountRoundsTiesToEven) {
  const struct {
    const char* Ips;
    int64_t Start, End;
    int32_t Count;
  } cases[] = {
      {"2", 0, 1250000, 2},        // 2.5
      {"2", 0, 1750000, 4},        // 3.5
      {"2", 1000000, 1200000, 0},  // shorter than half an interval
      {"2", 0, 250000, 0},         // exactly 0.5
      {"1", 0, 90500000, 90},      // 90.5
      {"1", 0, 91500000, 92},      // 91.5
      {"2.5", 3000000, 7000000, 10},
      {"abc", 0, 5400000, 5},  // unparsable counts as 1
      {"", 0, 5600000, 6},
      {"1", 5000000, 2000000, -3},  // not clamped
      {"1e300", 0, 1000000, std::numeric_limits<int32_t>::max()},
  };
  for (const auto& c : cases) {
    ConversionSettings s;
    s.ImagesPerSecond = c.Ips;
    s.StartTime = c.Start;
    s.EndTime = c.End;
    EXPECT_EQ(s.OutputFrameCount(), c.Count) << c.Ips << " " << c.Start << ".." << c.End;
  }
}

TEST(ConversionSettings, WorkSecondsIsTheRangeInSeconds) {
  ConversionSettings s;
  s.StartTime = 1500000;
  s.EndTime = 4000000;
  EXPECT_DOUBLE_EQ(s.WorkSeconds(), 2.5);
}

// The step is Round(1000000 / images per second) microseconds: 3 gives 333333.3, so 333333, and
// 0.3 gives 3333333. A rate of 0 yields the int64 maximum rather than a division by zero.
TEST(ConversionSettings, FrameStepIsTheRoundedInterval) {
  const struct {
    const char* Ips;
    int64_t Step;
  } cases[] = {{"3", 333333},
               {"0.5", 2000000},
               {"0.3", 3333333},
               {"1", 1000000},
               {"x", 1000000},
               {"25", 40000},
               {"0", std::numeric_limits<int64_t>::max()}};
  for (const auto& c : cases) {
    ConversionSettings s;
    s.ImagesPerSecond = c.Ips;
    EXPECT_EQ(s.FrameStep(), c.Step) << c.Ips;
  }
}

TEST(ConversionSettings, TextFieldsFallBackWhenUnparsable) {
  ConversionSettings s;
  s.OutputWidth = "320";
  // "2x" counts as unparsable as a whole, not read as 2, so the height falls back to 1.
  s.OutputHeight = "2x";
  EXPECT_EQ(s.OutputWidthValue(), 320);
  EXPECT_EQ(s.OutputHeightValue(), 1);
  s.OutputWidth = "";
  EXPECT_EQ(s.OutputWidthValue(), 1);

  const struct {
    const char* Delay;
    int Hundredths;
  } delays[] = {{"0.1", 10}, {"0.125", 12}, {"0.135", 14}, {"0.5", 50}, {"", 10}, {"slow", 10}, {"2", 200}};
  for (const auto& d : delays) {
    s.FrameDelay = d.Delay;
    EXPECT_EQ(s.FrameDelayHundredths(), d.Hundredths) << d.Delay;
  }
  s.ImagesPerSecond = "";
  EXPECT_EQ(s.ImagesPerSecondValue(), 1.0);
  // The argument is the value returned when the text is empty; it replaces the default of 1.
  EXPECT_EQ(s.ImagesPerSecondValue(0.0), 0.0);  // the run's fallback
}

TEST(ConversionSettings, RatesFollowTheLocaleSeparator) {
  // The current locale name is copied into a string before the change, because the pointer
  // setlocale returns may be overwritten by the next call.
  const char* previous = std::setlocale(LC_NUMERIC, nullptr);
  const std::string saved = previous ? previous : "C";
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "de_DE.UTF-8 locale missing";
  ConversionSettings s;
  // In the German locale the comma is the decimal separator, so 2.5 images per second over 4 s
  // gives 10.
  s.ImagesPerSecond = "2,5";
  s.EndTime = 4000000;
  EXPECT_EQ(s.OutputFrameCount(), 10);
  s.FrameDelay = "0,2";
  EXPECT_EQ(s.FrameDelayHundredths(), 20);
  // The locale is restored even if an expectation above failed, since EXPECT does not leave the
  // test.
  std::setlocale(LC_NUMERIC, saved.c_str());
}

TEST(ConversionSettings, ResultFolderAndExtension) {
  ConversionSettings s;
  s.OutputFolder = "/home/ann/Documents";
  // Exactly one slash separates the folder from OutputPics, whether or not the folder ends in one.
  EXPECT_EQ(s.ResultFolder(), "/home/ann/Documents/OutputPics/");
  s.OutputFolder = "/home/ann/Documents/";
  EXPECT_EQ(s.ResultFolder(), "/home/ann/Documents/OutputPics/");
  s.OutputFolder = "/";
  EXPECT_EQ(s.ResultFolder(), "/OutputPics/");

  // Indexed by format number; both GIF formats give gif.
  const char* extensions[] = {"jpg", "bmp", "gif", "gif", "tga", "tif", "pcx", "png", "ico"};
  for (int format = 0; format < kOutputFormatCount; ++format) {
    s.OutputFormat = format;
    EXPECT_EQ(s.ResultExtension(), extensions[format]) << format;
    EXPECT_EQ(s.EffectiveOutputFormat(), format);
  }
  // Any format number outside the table falls back to still GIF, for both the extension and the
  // effective format.
  for (const int invalid : {-1, 9, 42}) {
    s.OutputFormat = invalid;
    EXPECT_EQ(s.ResultExtension(), "gif") << invalid;
    EXPECT_EQ(s.EffectiveOutputFormat(), ofStillGif) << invalid;
  }
}

// Texts are compared byte for byte, including the trailing space in the two GrayScale entries.
// EffectIndex is case-sensitive, so "blue" is not found.
TEST(SettingsTables, HoldTheExactTexts) {
  const char* formatTexts[] = {
      "JPEG Bitmap (*.jpg)",  "Windows Bitmap (*.bmp)", "Animated GIF (*.gif)", "Still GIF (*.gif)",
      "Targa Bitmap (*.tga)", "TIFF Bitmap (*.tif)",    "PaintBrush (*.pcx)",   "Portable Network Graphics (*.png)",
      "Windows Icon (*.ico)"};
  const char* buttonTexts[] = {"JPG", "BMP", "Animated GIF", "Still GIF", "TGA", "TIF", "PCX", "PNG", "ICO"};
  for (int i = 0; i < kOutputFormatCount; ++i) {
    EXPECT_STREQ(kOutputFormats[i].ListText, formatTexts[i]);
    EXPECT_STREQ(kOutputFormats[i].ButtonText, buttonTexts[i]);
  }
  const char* qualityTexts[] = {
      "Best Quality (slowest)", "Windows 256 Colors",   "Netscape 216 Colors", "GrayScale ",
      "Windows 20 Colors",      "Windows 4 GrayScale ", "Monochrome B/W",      "High Quality, Small File"};
  for (int i = 0; i < kGifQualityCount; ++i) EXPECT_STREQ(kGifQualities[i].ListText, qualityTexts[i]);
  EXPECT_STREQ(kInterpolationTexts[0], "Smooth");
  EXPECT_STREQ(kInterpolationTexts[2], "Sawtooth");
  EXPECT_STREQ(kTiffCompressionTexts[3], "ZIP");
  EXPECT_EQ(EffectIndex("Black/White"), 1);
  EXPECT_EQ(EffectIndex("Blue"), 11);
  EXPECT_EQ(EffectIndex("blue"), -1);
}

// Best quality uses quantizing and always dithers, even with the flag off. The Windows 256 quality
// goes through the encoder route. Netscape 216 through Monochrome map in order to their own
// reductions, and their dithering follows the flag.
TEST(SettingsTables, GifQualitySelectsReductionAndDither) {
  EXPECT_EQ(kGifQualities[gqBestQuality].Reduction, rmQuantize);
  EXPECT_EQ(kGifQualities[gqBestQuality].PictureReduction, rmQuantizeWindows);
  EXPECT_TRUE(kGifQualities[gqWindows256].EncoderRoute);
  const TColorReduction reductions[] = {rmNetscape, rmGrayScale, rmWindows20, rmWindowsGray, rmMonochrome};
  for (int q = gqNetscape216; q <= gqMonochrome; ++q) {
    EXPECT_EQ(kGifQualities[q].Reduction, reductions[q - gqNetscape216]) << q;
    EXPECT_FALSE(kGifQualities[q].EncoderRoute);
    EXPECT_EQ(GifDitherMode(q, true), dmFloydSteinberg);
    EXPECT_EQ(GifDitherMode(q, false), dmNearest);
  }
  EXPECT_EQ(GifDitherMode(gqBestQuality, false), dmFloydSteinberg);
}
