// MYSeek, PaintCurrentFrame and Delay over a generated clip, with a host that
// counts deliveries and can hold Esc.
#include <chrono>
#include <functional>

#include <gtest/gtest.h>

#include "player/my_seek.h"
#include "player/player_delay.h"
#include "player/video_loader.h"
#include "support/clip_fixtures.h"

namespace cw {
namespace {

class TCountingHost : public TPlayerHost {
 public:
  std::function<void()> OnPump;
  int Pumps = 0, Shown = 0, Placeholders = 0;
  bool Preview = true, Advancing = false;
  TBitmap Bitmap;

  void Pump() override {
    ++Pumps;
    if (OnPump) OnPump();
  }
  TBitmap* PreviewBitmap() override { return Preview ? &Bitmap : nullptr; }
  void ShowPreview() override { ++Shown; }
  void ShowPlaceholder() override { ++Placeholders; }
  bool PreviewAdvancing() const override { return Advancing; }
};

class Seek : public ::testing::Test {
 protected:
  void SetUp() override {
    const TLoadResult result = LoadVideo(Decoder, State, Settings, test::TestPatternClip("25", 4, "mp4"), "");
    ASSERT_TRUE(result.Loaded()) << result.Message;
    ASSERT_EQ(State.FrameDuration, 40000);
  }
  TFFDecoder Decoder;
  PlayerState State;
  ConversionSettings Settings;
  TCountingHost Host;
};

// Pictures lie 40 ms apart: the seek lands on the first at or after the target.
TEST_F(Seek, LandsOnTheFirstPictureAtOrAfterTheTarget) {
  const struct {
    int64_t Target, Landed;
  } cases[] = {{0, 0}, {1000000, 1000000}, {1010000, 1040000}, {2999999, 3000000}, {40001, 80000}};
  for (const auto& c : cases) {
    Host.Shown = 0;
    EXPECT_TRUE(MYSeek(Decoder, State, Host, c.Target));
    EXPECT_EQ(Decoder.FrameInfo().PTS, c.Landed) << c.Target;
    EXPECT_EQ(Host.Shown, 1) << c.Target;
    EXPECT_EQ(Host.Bitmap.BitsPerPixel(), 32);
    EXPECT_EQ(Host.Bitmap.Width(), 64);
  }
}

// EstimatedPos: the target, then one frame duration per picture decoded, and
// one more when the picture has been shown.
TEST_F(Seek, KeepsEstimatedPos) {
  Host.Preview = false;
  ASSERT_TRUE(MYSeek(Decoder, State, Host, 0));
  EXPECT_EQ(State.EstimatedPos, 80000);  // the first picture, then the step after showing it
  // From the key picture at 0 to the picture at 1.0 s: 26 decoded pictures, and
  // the step after showing it.
  ASSERT_TRUE(MYSeek(Decoder, State, Host, 1000000));
  EXPECT_EQ(State.EstimatedPos, 1000000 + 26 * 40000 + 40000);
}

TEST_F(Seek, EscAbortsTheForwardDecodeWithoutShowing) {
  Host.OnPump = [&] { State.EscapeHeld = true; };
  EXPECT_FALSE(MYSeek(Decoder, State, Host, 2000000));
  EXPECT_EQ(Host.Shown, 0);
  EXPECT_LT(Decoder.FrameInfo().PTS, 2000000);
}

TEST_F(Seek, WhileThePreviewAdvancesPaintingDecodesOneMorePicture) {
  Host.Advancing = true;
  ASSERT_TRUE(MYSeek(Decoder, State, Host, 1000000));
  EXPECT_EQ(Decoder.FrameInfo().PTS, 1040000);

  Host.Advancing = false;
  Host.Shown = 0;
  EXPECT_TRUE(PaintCurrentFrame(Decoder, State, Host));
  EXPECT_EQ(Decoder.FrameInfo().PTS, 1040000);  // shown again, not decoded
  EXPECT_EQ(Host.Shown, 1);

  State.TotalFrames = 0;  // no video: the placeholder
  EXPECT_TRUE(PaintCurrentFrame(Decoder, State, Host));
  EXPECT_EQ(Host.Placeholders, 1);
}

TEST_F(Seek, HostsWithoutPreviewGetNoCopy) {
  Host.Preview = false;
  ASSERT_TRUE(MYSeek(Decoder, State, Host, 500000));
  EXPECT_EQ(Decoder.FrameInfo().PTS, 520000);
  EXPECT_EQ(Host.Shown, 0);
  EXPECT_TRUE(Host.Bitmap.Empty());
}

TEST(Delay, DeliversEventsUntilTheTimeHasPassed) {
  TCountingHost host;
  const uint32_t start = TickCount();
  Delay(host, 3);
  EXPECT_GE(static_cast<uint32_t>(TickCount() - start), 3u);
  EXPECT_GE(host.Pumps, 1);
  host.Pumps = 0;
  Delay(host, 0);
  EXPECT_EQ(host.Pumps, 1);
}

TEST(Delay, WaitsAWholeMillisecondWhereverTheClockStands) {
  // Started anywhere within a millisecond, a 1 ms wait still lasts 1 ms: ending
  // when the millisecond counter ticks would cut most of these short.
  TCountingHost host;
  for (int i = 0; i < 20; ++i) {
    const auto start = std::chrono::steady_clock::now();
    Delay(host, 1);
    EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(1)) << i;
  }
}

}  // namespace
}  // namespace cw
