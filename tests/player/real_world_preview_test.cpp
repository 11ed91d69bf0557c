// The preview's pictures of every real-world row: loaded as the window loads a
// video, the first picture shown by the seek and the others by the play loop's
// painting, each upright at the display size and like the ffmpeg program's own.
#include <gtest/gtest.h>

#include "player/my_seek.h"
#include "player/video_loader.h"
#include "support/real_world_clips.h"

namespace cw {
namespace {

// Checks each row of the real-world table. Each clip is loaded the way the window loads a video,
// and the decoder and player state must report the clip's display size. Then the first picture,
// put into the bitmap by the seek to 0, and each later picture, put there by PaintCurrentFrame,
// must keep that size and stay within the true-colour bound of the expected picture. The host
// gives out one bitmap that every paint overwrites and does nothing when pumped. It reports
// advancing as the test sets it.
class TPreviewHost : public TPlayerHost {
 public:
  TBitmap Bitmap;
  bool Advancing = false;

  void Pump() override {}
  TBitmap* PreviewBitmap() override { return &Bitmap; }
  bool PreviewAdvancing() const override { return Advancing; }
};

// Flattens the bitmap row by row into three bytes per pixel, red then green then blue, which is
// the layout PictureDifference compares against.
test::TRgbPicture Rgb(const TBitmap& bitmap) {
  test::TRgbPicture picture{bitmap.Width(), bitmap.Height(), {}};
  // The width is cast to size_t before the multiplication, so the product is computed in size_t
  // rather than int.
  picture.Rgb.reserve(static_cast<size_t>(picture.Width) * picture.Height * 3);
  for (int y = 0; y < bitmap.Height(); ++y) {
    for (int x = 0; x < bitmap.Width(); ++x) {
      const TRGBQuad pixel = bitmap.Pixel(x, y);
      picture.Rgb.insert(picture.Rgb.end(), {pixel.Red, pixel.Green, pixel.Blue});
    }
  }
  return picture;
}

class RealWorldPreview : public ::testing::TestWithParam<test::TRealWorldClip> {};

TEST_P(RealWorldPreview, ShowsEveryPictureUpright) {
  const test::TRealWorldClip& clip = GetParam();
  const std::vector<test::TRgbPicture> expected = test::ExpectedPictures(clip);
  TFFDecoder decoder;
  PlayerState state;
  ConversionSettings settings;
  const TLoadResult result = LoadVideo(decoder, state, settings, test::RealWorldClip(clip), "");
  ASSERT_TRUE(result.Loaded()) << result.Message << " " << result.Detail;
  EXPECT_EQ(decoder.FirstVideoStreamInfo().Width, clip.DisplayWidth);
  EXPECT_EQ(decoder.FirstVideoStreamInfo().Height, clip.DisplayHeight);
  EXPECT_EQ(state.VideoWidth, clip.DisplayWidth);
  EXPECT_EQ(state.VideoHeight, clip.DisplayHeight);

  TPreviewHost host;
  ASSERT_TRUE(MYSeek(decoder, state, host, 0));
  // The seek above ran with advancing off, so its picture is the one compared with expected[0];
  // every later paint runs with advancing on.
  host.Advancing = true;
  for (size_t i = 0; i < expected.size(); ++i) {
    // Index 0 is already in the bitmap from the seek, so index i follows exactly i calls to
    // PaintCurrentFrame, each of which must succeed.
    if (i > 0) {
      ASSERT_TRUE(PaintCurrentFrame(decoder, state, host)) << "picture " << i;
    }
    ASSERT_EQ(host.Bitmap.Width(), clip.DisplayWidth);
    ASSERT_EQ(host.Bitmap.Height(), clip.DisplayHeight);
    EXPECT_LE(test::PictureDifference(Rgb(host.Bitmap), expected[i]), test::kTrueColourBound) << "picture " << i;
  }
}

// Each table row becomes its own test instance, named by TRealWorldClipName.
INSTANTIATE_TEST_SUITE_P(Table, RealWorldPreview, ::testing::ValuesIn(test::RealWorldClips()),
                         test::TRealWorldClipName());

}  // namespace
}  // namespace cw
