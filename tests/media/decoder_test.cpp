/*
 * Checks TFFDecoder against small clips made on the fly by test::MakeClip: time stamps across
 * containers, seeking, the end of the stream, conversion to TBitmap, colour matrices, bad input,
 * reloading and streams without time stamps. Every test calls LoadAVLib before LoadFile, then
 * calls Decode(-1) in a loop and reads FrameInfo after each success. CopyToBitmap succeeds only
 * once a picture is held, and that picture stays held after the stream ends.
 */
#include <cstdlib>

#include <gtest/gtest.h>

#include "media/ff_decoder.h"
#include "support/clip_fixtures.h"

using namespace cw;

namespace {

// These are fatal assertions inside a void helper, so a failure returns only from Open; the
// calling test goes on with an unloaded decoder, and its later checks fail too.
void Open(TFFDecoder& decoder, const std::string& clip) {
  ASSERT_TRUE(decoder.LoadAVLib("LibAV")) << decoder.LastErrMsg();
  ASSERT_TRUE(decoder.LoadFile(clip)) << decoder.LastErrMsg();
}

// The allowance of 6 levels per channel covers rounding in the trip from RGB to YUV and back, even
// for lossless clips.
void ExpectColour(const TBitmap& bitmap, int x, int y, int red, int green, int blue, const std::string& what) {
  const TRGBQuad pixel = bitmap.Pixel(x, y);
  constexpr int kTolerance = 6;
  EXPECT_NEAR(pixel.Red, red, kTolerance) << what << " at " << x << "," << y;
  EXPECT_NEAR(pixel.Green, green, kTolerance) << what << " at " << x << "," << y;
  EXPECT_NEAR(pixel.Blue, blue, kTolerance) << what << " at " << x << "," << y;
}

}  // namespace

// Containers differ in how they stamp pictures (MPEG-TS starts at 1.4 s, AVI has
// no time base of its own, B-frames reorder); every one must start at 0 and step
// by the frame duration.
TEST(Decoder, TimeStampsStartAtZeroInEveryContainer) {
  // Codec is pasted after -c:v, so it can also carry encoder options such as the B-frame count.
  const struct {
    const char* Extension;
    const char* Codec;
  } cases[] = {{"mp4", "libx264 -bf 2"}, {"mkv", "libx264"},   {"avi", "mpeg4"},
               {"mov", "libx264 -bf 2"}, {"ts", "mpeg2video"}, {"webm", "libvpx -deadline realtime"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Extension);
    const std::string clip = test::MakeClip(
        std::string("-f lavfi -i testsrc2=s=64x48:r=25 -t 1 -pix_fmt yuv420p -an -c:v ") + c.Codec, c.Extension);
    TFFDecoder decoder;
    Open(decoder, clip);
    EXPECT_EQ(decoder.VideoStreamCount(), 1);
    const TVideoStreamInfo info = decoder.FirstVideoStreamInfo();
    EXPECT_EQ(info.Width, 64);
    EXPECT_EQ(info.Height, 48);
    // The rate is compared as a quotient, so any fraction equal to 25, such as 50/2, passes.
    EXPECT_EQ(static_cast<double>(info.FrameRate.Num) / info.FrameRate.Den, 25.0);
    // Durations are in microseconds; 1 s is allowed 50 ms either way for container rounding.
    EXPECT_NEAR(decoder.FileStreamInfo().Duration, 1000000, 50000);

    int pictures = 0;
    while (decoder.Decode(-1)) {
      ASSERT_TRUE(decoder.FrameInfo().Ready);
      // At 25 pictures per second each picture lasts 40000 µs, so picture n must carry n*40000;
      // the third picture, index 2, carries 80000.
      EXPECT_EQ(decoder.FrameInfo().PTS, pictures * 40000) << "picture " << pictures;
      ++pictures;
    }
    EXPECT_EQ(pictures, 25);
  }
}

// MPEG-TS has no index: its demuxer lands on any packet near the target, and
// decoding from there would give nothing until the next key picture.
TEST(Decoder, SeekLandsOnTheKeyPictureAtOrBeforeTheTarget) {
  for (const char* container : {"mp4", "ts"}) {
    SCOPED_TRACE(container);
    // A key picture every 10 pictures (0.4 s), no B-frames.
    const std::string clip = test::MakeClip(
        "-f lavfi -i testsrc2=s=64x48:r=25 -t 2 -an -pix_fmt yuv420p -c:v libx264 -preset ultrafast "
        "-g 10 -keyint_min 10 -sc_threshold 0 -bf 0",
        container);
    TFFDecoder decoder;
    Open(decoder, clip);
    // With a key picture every 400000 µs, the keys fall at 0, 400000, 800000, 1200000 and 1600000.
    // A target of 1199999 is one µs before a key, so it must land on 800000. The later entries
    // seek backwards to check that a seek does not depend on the position before it.
    const struct {
      int64_t Target, KeyPicture;
    } cases[] = {{0, 0}, {400000, 400000}, {520000, 400000}, {1199999, 800000}, {1960000, 1600000}, {40000, 0}, {0, 0}};
    for (const auto& c : cases) {
      ASSERT_TRUE(decoder.Seek(c.Target)) << decoder.LastErrMsg();
      ASSERT_TRUE(decoder.Decode(-1));
      EXPECT_EQ(decoder.FrameInfo().PTS, c.KeyPicture) << "target " << c.Target;
      // Decoding on reaches the target picture exactly.
      const int64_t onGrid = c.Target / 40000 * 40000;
      while (decoder.FrameInfo().PTS < onGrid) ASSERT_TRUE(decoder.Decode(-1));
      EXPECT_EQ(decoder.FrameInfo().PTS, onGrid);
    }
  }
}

TEST(Decoder, TheEndKeepsTheLastPicture) {
  TFFDecoder decoder;
  // 0.2 s at 25 per second gives 5 pictures, the last stamped 4*40000 = 160000.
  Open(decoder, test::TestPatternClip("25", 0.2, "mkv"));
  EXPECT_FALSE(decoder.FrameInfo().Ready);
  TBitmap bitmap;
  EXPECT_FALSE(decoder.CopyToBitmap(bitmap));
  int pictures = 0;
  while (decoder.Decode(-1)) ++pictures;
  EXPECT_EQ(pictures, 5);
  // A further Decode past the end fails again and sets a message, yet the last picture stays ready
  // and copyable.
  EXPECT_FALSE(decoder.Decode(-1));
  EXPECT_FALSE(decoder.LastErrMsg().empty());
  EXPECT_TRUE(decoder.FrameInfo().Ready);
  EXPECT_EQ(decoder.FrameInfo().PTS, 160000);
  EXPECT_TRUE(decoder.CopyToBitmap(bitmap));
  // Seeking back after the end decodes again.
  ASSERT_TRUE(decoder.Seek(0));
  ASSERT_TRUE(decoder.Decode(-1));
  EXPECT_EQ(decoder.FrameInfo().PTS, 0);
}

// Quadrants red | green over blue | white tell the orientation, the byte order
// and the depth apart.
TEST(Decoder, CopyToBitmapGivesTheQuadrantsTopRowFirst) {
  // Four 32x24 colour fields stacked into 64x48 and coded losslessly in yuv444p, so no chroma
  // subsampling blurs the borders.
  const std::string clip = test::MakeClip(
      "-f lavfi -i color=red:s=32x24 -f lavfi -i color=0x00FF00:s=32x24 -f lavfi -i color=blue:s=32x24 "
      "-f lavfi -i color=white:s=32x24 -filter_complex "
      "\"[0][1]hstack[top];[2][3]hstack[bottom];[top][bottom]vstack,format=yuv444p\" "
      "-t 0.2 -r 25 -c:v libx264 -preset ultrafast -qp 0",
      "mkv");
  for (const int depth : {32, 24}) {
    SCOPED_TRACE(depth);
    TFFDecoder decoder;
    Open(decoder, clip);
    decoder.SetBitmapBitsPixel(depth);
    ASSERT_TRUE(decoder.Decode(-1));
    // The bitmap starts at 3x3 and 8 bits; CopyToBitmap must resize it and set the depth chosen
    // with SetBitmapBitsPixel.
    TBitmap bitmap(3, 3, 8);
    ASSERT_TRUE(decoder.CopyToBitmap(bitmap)) << decoder.LastErrMsg();
    EXPECT_EQ(bitmap.Width(), 64);
    EXPECT_EQ(bitmap.Height(), 48);
    EXPECT_EQ(bitmap.BitsPerPixel(), depth);
    // Each probe sits inside one quadrant, so a bitmap stored bottom row first would read blue
    // here instead of red, and swapped bytes would read blue.
    ExpectColour(bitmap, 8, 6, 255, 0, 0, "red");
    ExpectColour(bitmap, 56, 6, 0, 255, 0, "green");
    ExpectColour(bitmap, 8, 40, 0, 0, 255, "blue");
    ExpectColour(bitmap, 56, 40, 255, 255, 255, "white");
  }
}

// Widths that are not a multiple of 8 (854 is common): every column is converted,
// up to the last, at both depths.
TEST(Decoder, CopyToBitmapConvertsEveryColumnOfOddWidths) {
  for (const char* size : {"854x8", "66x6", "13x4"}) {
    const std::string clip = test::MakeClip(std::string("-f lavfi -i color=white:s=") + size +
                                                ":r=25 -t 0.12 -pix_fmt yuv420p -c:v libx264 -preset ultrafast -qp 0",
                                            "mkv");
    for (const int depth : {24, 32}) {
      SCOPED_TRACE(std::string(size) + " at " + std::to_string(depth) + " bits");
      TFFDecoder decoder;
      Open(decoder, clip);
      decoder.SetBitmapBitsPixel(depth);
      ASSERT_TRUE(decoder.Decode(-1));
      TBitmap bitmap;
      ASSERT_TRUE(decoder.CopyToBitmap(bitmap));
      // Only the last 8 columns are checked, because that is where a conversion done in whole
      // blocks would leave pixels unset.
      for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = bitmap.Width() - 8; x < bitmap.Width(); ++x) ExpectColour(bitmap, x, y, 255, 255, 255, "white");
    }
  }
}

// A mid green where BT.601 and BT.709 decode some 20 levels apart.
TEST(Decoder, CopyToBitmapUsesTheStreamsColourMatrixAndRange) {
  // Matrix and Range are what the encoder converts with; Flags decides whether the stream also
  // declares them. An unflagged SD stream is expected to be read as BT.601 and an unflagged
  // 1280x720 stream as BT.709.
  const struct {
    const char* What;
    const char* Size;
    const char* Matrix;
    const char* Range;
    const char* Flags;
  } cases[] = {
      {"SD flagged BT.709", "64x48", "bt709", "tv", "-colorspace bt709"},
      {"SD unflagged BT.601", "64x48", "bt601", "tv", ""},
      {"SD flagged BT.601", "64x48", "bt601", "tv", "-colorspace smpte170m"},
      {"HD unflagged means BT.709", "1280x720", "bt709", "tv", ""},
      {"full range BT.709", "64x48", "bt709", "pc", "-colorspace bt709 -color_range pc"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.What);
    const std::string clip =
        test::MakeClip(std::string("-f lavfi -i color=c=0x28C850:s=") + c.Size +
                           ":r=25 -t 0.12 -vf scale=out_color_matrix=" + c.Matrix + ":out_range=" + c.Range +
                           ",format=yuv420p " + c.Flags + " -c:v libx264 -preset ultrafast -qp 0",
                       "mkv");
    TFFDecoder decoder;
    Open(decoder, clip);
    ASSERT_TRUE(decoder.Decode(-1));
    TBitmap bitmap;
    ASSERT_TRUE(decoder.CopyToBitmap(bitmap));
    // The centre pixel must come back as the source colour 0x28C850 within the tolerance of
    // ExpectColour.
    ExpectColour(bitmap, bitmap.Width() / 2, bitmap.Height() / 2, 0x28, 0xC8, 0x50, c.What);
  }
}

TEST(Decoder, RefusesWhatIsNotAVideo) {
  for (const test::TBadInput& input : test::BadInputs()) {
    TFFDecoder decoder;
    ASSERT_TRUE(decoder.LoadAVLib("LibAV"));
    // After a refused load, every later call must fail as well rather than act on a half-open
    // file.
    EXPECT_FALSE(decoder.LoadFile(input.Path)) << input.What;
    EXPECT_FALSE(decoder.LastErrMsg().empty()) << input.What;
    EXPECT_FALSE(decoder.Decode(-1)) << input.What;
    EXPECT_FALSE(decoder.Seek(0)) << input.What;
    TBitmap bitmap;
    EXPECT_FALSE(decoder.CopyToBitmap(bitmap)) << input.What;
  }
}

TEST(Decoder, LoadingAnotherFileReplacesTheFirst) {
  TFFDecoder decoder;
  Open(decoder, test::TestPatternClip("25", 0.2, "mkv", "64x48"));
  ASSERT_TRUE(decoder.Decode(-1));
  ASSERT_TRUE(decoder.LoadFile(test::TestPatternClip("25", 0.2, "mkv", "32x16")));
  // The new load drops the picture held from the first file until the next Decode.
  EXPECT_FALSE(decoder.FrameInfo().Ready);
  ASSERT_TRUE(decoder.Decode(-1));
  TBitmap bitmap;
  ASSERT_TRUE(decoder.CopyToBitmap(bitmap));
  EXPECT_EQ(bitmap.Width(), 32);
  EXPECT_EQ(bitmap.Height(), 16);
  // A failed load leaves no file open.
  EXPECT_FALSE(decoder.LoadFile(test::FixtureFolder().string() + "/missing.mkv"));
  EXPECT_FALSE(decoder.FileLoaded());
  EXPECT_FALSE(decoder.Decode(-1));
}

// A raw H.264 stream carries no time stamps at all.
TEST(Decoder, PicturesWithoutTimeStampsReportZero) {
  TFFDecoder decoder;
  Open(decoder,
       test::MakeClip("-f lavfi -i testsrc2=s=64x48:r=25 -t 0.4 -c:v libx264 -preset ultrafast -f h264", "h264"));
  EXPECT_EQ(decoder.FileStreamInfo().Duration, 0);
  int pictures = 0;
  while (decoder.Decode(-1)) {
    EXPECT_EQ(decoder.FrameInfo().PTS, 0);
    ++pictures;
  }
  // 0.4 s at 25 per second gives 10 pictures, all stamped 0.
  EXPECT_EQ(pictures, 10);
}
