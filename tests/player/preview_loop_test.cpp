// The play loop and the Previous/Next steps over generated clips, with a host
// that records what it is shown and can act from inside the loop's deliveries.
#include <chrono>
#include <functional>
#include <vector>

#include <gtest/gtest.h>

#include "player/my_seek.h"
#include "player/preview_loop.h"
#include "player/video_loader.h"
#include "support/clip_fixtures.h"

namespace cw {
namespace {

using Clock = std::chrono::steady_clock;

class TRecordingHost : public TPlayerHost {
 public:
  explicit TRecordingHost(TFFDecoder& decoder) : FDecoder(decoder) {}
  std::function<void()> OnPump;
  bool Advancing = true;
  TBitmap Bitmap;
  struct TShown {
    int64_t Pts;
    Clock::time_point At;  // when the loop stopped waiting and began to copy the picture
  };
  std::vector<TShown> Shown;

  void Pump() override {
    if (OnPump) OnPump();
  }
  // The loop asks for the bitmap as soon as a picture is due; copying it may take
  // a while (the first copy allocates), so pacing is read at this moment.
  TBitmap* PreviewBitmap() override {
    FDueAt = Clock::now();
    return &Bitmap;
  }
  void ShowPreview() override { Shown.push_back({FDecoder.FrameInfo().PTS, FDueAt}); }
  bool PreviewAdvancing() const override { return Advancing; }

 private:
  TFFDecoder& FDecoder;
  Clock::time_point FDueAt;
};

class PreviewLoop : public ::testing::Test {
 protected:
  void Load(const std::string& clip) {
    const TLoadResult result = LoadVideo(Decoder, State, Settings, clip, "");
    ASSERT_TRUE(result.Loaded()) << result.Message;
    Host.Shown.clear();
  }
  TPlayEnd Play() {
    State.PlaybackIdle = false;
    return RunPlayLoop(Decoder, State, Host, Pacer);
  }
  TFFDecoder Decoder;
  PlayerState State;
  ConversionSettings Settings;
  TRecordingHost Host{Decoder};
  TPlayPacer Pacer;
};

// Every picture a key picture: seeks land on their target at once.
std::string IntraClip(int seconds) {
  return test::MakeClip("-f lavfi -i testsrc2=s=64x48:r=25 -t " + std::to_string(seconds) +
                            " -c:v libx264 -preset ultrafast -g 1 -pix_fmt yuv420p",
                        "mp4");
}

// Played pictures follow their time stamps on the clock, never ahead of them
// (beyond a wake-up's jitter), and the loop ends on the first
// picture at or past the end point.
TEST_F(PreviewLoop, PlaysAtTheVideosOwnSpeedToTheEndPoint) {
  constexpr int64_t kJitterMicro = 2000;
  for (const char* rate : {"25", "60"}) {
    Load(test::TestPatternClip(rate, 2, "mp4"));
    State.EndTime = 600000;
    EXPECT_EQ(Play(), peEndPoint);
    ASSERT_GE(Host.Shown.size(), 10u) << rate;
    const auto& first = Host.Shown.front();
    for (const auto& shown : Host.Shown) {
      const auto playedMicro = std::chrono::duration_cast<std::chrono::microseconds>(shown.At - first.At).count();
      EXPECT_GE(playedMicro, shown.Pts - first.Pts - kJitterMicro) << rate << " fps, picture at " << shown.Pts;
    }
    EXPECT_GE(Host.Shown.back().Pts, 600000) << rate;
    EXPECT_LT(Host.Shown.back().Pts, 600000 + 1000000 / 24) << rate;
    EXPECT_EQ(Decoder.FrameInfo().PTS, Host.Shown.back().Pts) << rate;
  }
}

TEST_F(PreviewLoop, EndsWhenIdleIsSetWithTheDecodedPictureShown) {
  Load(test::TestPatternClip("25", 2, "mp4"));
  Host.OnPump = [&] {
    if (Host.Shown.size() == 4) State.PlaybackIdle = true;
  };
  EXPECT_EQ(Play(), peIdle);
  EXPECT_EQ(Host.Shown.size(), 5u);  // the picture decoded before the pause still shows
  EXPECT_EQ(Host.Shown.back().Pts, Decoder.FrameInfo().PTS);
}

TEST_F(PreviewLoop, EndsAtTheEndOfTheStream) {
  Load(test::TestPatternClip("25", 1, "mp4"));
  State.EndTime = State.VideoDuration + 5000000;  // never reached by a time stamp
  EXPECT_EQ(Play(), peStreamEnd);
  EXPECT_EQ(Host.Shown.back().Pts, 960000);  // the last picture; then decoding failed
  EXPECT_EQ(Host.Shown.size(), 24u);         // 0.04 .. 0.96 s after the first picture
}

// A seek from inside the loop (a marker drop, a timeline click) moves the
// playing position; the loop goes on from there at the video's speed.
TEST_F(PreviewLoop, GoesOnFromWhereANestedSeekLeftTheDecoder) {
  Load(test::TestPatternClip("25", 4, "mp4"));
  State.EndTime = 3200000;
  bool sought = false;
  Host.OnPump = [&] {
    if (!sought && Host.Shown.size() == 3) {
      sought = true;
      (void)MYSeek(Decoder, State, Host, 3000000);
    }
  };
  Play();
  ASSERT_TRUE(sought);
  std::vector<int64_t> after;
  for (size_t i = 3; i < Host.Shown.size(); ++i) after.push_back(Host.Shown[i].Pts);
  ASSERT_GE(after.size(), 5u);
  // The seek shows one picture past its target while the preview advances.
  EXPECT_EQ(after.front(), 3040000);
  EXPECT_EQ(after.back(), 3200000);
}

TEST_F(PreviewLoop, PreviousMovesTheStartPointBackOnlyWhenItCan) {
  Load(IntraClip(4));
  Host.Advancing = false;
  ASSERT_TRUE(MYSeek(Decoder, State, Host, 3000000));
  const int64_t preview = State.EstimatedPos;
  State.EndStepping = true;
  EXPECT_EQ(StepStartBack(Decoder, State, Host), preview - 800000);  // from the preview while the start is 0
  EXPECT_EQ(State.StartTime, preview - 800000);
  EXPECT_FALSE(State.EndStepping);
  EXPECT_EQ(StepStartBack(Decoder, State, Host), preview - 1600000);  // then from the start point
  EXPECT_GE(Decoder.FrameInfo().PTS, preview - 1600000);

  State.StartTime = 500000;
  EXPECT_EQ(StepStartBack(Decoder, State, Host), std::nullopt);  // would be negative
  EXPECT_EQ(State.StartTime, 500000);

  State.StartTime = 2000000;
  State.EndTime = 1000000;
  EXPECT_EQ(StepStartBack(Decoder, State, Host), std::nullopt);  // not before the end point
  EXPECT_EQ(State.StartTime, 2000000);

  State.StartTime = 2010000;  // 1.21 s lies between pictures: the seek decodes on
  State.EndTime = State.VideoDuration;
  Host.OnPump = [&] { State.EscapeHeld = true; };
  EXPECT_EQ(StepStartBack(Decoder, State, Host), std::nullopt);  // Esc during the seek
  EXPECT_EQ(State.StartTime, 2010000);
}

// Every picture a key picture, so the first press lands on the end point itself.
TEST_F(PreviewLoop, NextExtendsTheEndPointOnePictureAtATime) {
  Load(IntraClip(2));
  State.EndTime = 1000000;
  EXPECT_EQ(StepEndForward(Decoder, State, Host), 1000000);
  EXPECT_TRUE(State.EndStepping);
  EXPECT_EQ(StepEndForward(Decoder, State, Host), 1040000);
  EXPECT_EQ(StepEndForward(Decoder, State, Host), 1080000);
  EXPECT_EQ(State.EndTime, 1080000);
  EXPECT_EQ(Host.Shown.size(), 3u);
  EXPECT_EQ(Host.Shown.back().Pts, 1080000);

  // A picture before the start point does not move the end point.
  State.EndStepping = false;
  State.StartTime = 1500000;
  State.EndTime = 1000000;
  EXPECT_EQ(StepEndForward(Decoder, State, Host), std::nullopt);
  EXPECT_EQ(State.EndTime, 1000000);
}

}  // namespace
}  // namespace cw
