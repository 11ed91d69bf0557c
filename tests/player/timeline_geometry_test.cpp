// Timeline arithmetic on the track of the designed window: 846 pixels for a
// 40-second video of 1000 frames at 25 frames per second.
#include <gtest/gtest.h>

#include "player/timeline_geometry.h"

namespace cw {
namespace {

constexpr int kTrack = 846;

PlayerState ThousandFrames() {
  PlayerState state;
  state.VideoDuration = 40000000;
  state.FrameRate = 25;
  state.TotalFrames = 1000;
  state.FrameDuration = 40000;
  return state;
}

TEST(TimelineClick, SeeksToTheNearestFrameRightOfTheMargin) {
  const PlayerState state = ThousandFrames();
  const struct {
    int X;
    std::optional<int64_t> Target;
  } cases[] = {
      {429, 20000000},    // frame 500
      {6, 0},             // the margin itself is frame 0
      {5, std::nullopt},  // left of the margin
      {852, 40000000},    // the far end: frame 1000
      {7, 40000},         // 1 pixel = 1.18 frames: frame 1
  };
  for (const auto& c : cases) EXPECT_EQ(TimelineClickTarget(state, kTrack, c.X), c.Target) << c.X;
  EXPECT_EQ(TimelineClickTarget(PlayerState{}, kTrack, 429), std::nullopt);
}

TEST(ProgressBar, ScalesTheTimeToTheTrackAndStopsAtItsEnd) {
  const PlayerState state = ThousandFrames();
  EXPECT_EQ(ProgressBarWidth(state, kTrack, 20000000), 423);
  EXPECT_EQ(ProgressBarWidth(state, kTrack, 0), 0);
  EXPECT_EQ(ProgressBarWidth(state, kTrack, 50000000), kTrack);
  EXPECT_EQ(ProgressBarWidth(state, 2, 10000000), 0);  // 0.5 rounds to even
  EXPECT_EQ(ProgressBarWidth(PlayerState{}, kTrack, 20000000), 0);
}

TEST(Markers, PlaceAndReadBackTheSamePoint) {
  const PlayerState state = ThousandFrames();
  EXPECT_EQ(StartMarkerLeft(state, kTrack, 20000000), 431);
  EXPECT_EQ(EndMarkerLeft(state, kTrack, 20000000), 441);
  EXPECT_EQ(StartMarkerPoint(state, kTrack, 431), 20000000);
  EXPECT_EQ(EndMarkerPoint(state, kTrack, 441), 20000000);
  EXPECT_EQ(StartMarkerLeft(state, kTrack, 0), 8);
  EXPECT_EQ(EndMarkerLeft(state, kTrack, state.VideoDuration), kTrack + 18);
}

// A point is always strictly inside the video: 1 µs at the far left, the
// duration less 1 µs at the far right or beyond.
TEST(Markers, DroppedPointsStayInsideTheVideo) {
  const PlayerState state = ThousandFrames();
  const struct {
    bool Start;
    int Left;
    int64_t Point;
  } cases[] = {
      {true, 8, 1},
      {true, 9, 40000},
      {false, 18, 1},
      {false, kTrack + 18, 39999999},
      {false, kTrack + 60, 39999999},
      {false, kTrack + 17, 39960000},  // 998.8 frames: frame 999
  };
  for (const auto& c : cases) {
    const int64_t point = c.Start ? StartMarkerPoint(state, kTrack, c.Left) : EndMarkerPoint(state, kTrack, c.Left);
    EXPECT_EQ(point, c.Point) << c.Start << " " << c.Left;
  }
}

TEST(Markers, DragsAreHeldInBounds) {
  const struct {
    const char* What;
    int Left, Other, Result;
  } starts[] = {
      {"inside", 100, 500, 100},
      {"left of 8", -40, 500, 8},
      {"at the end marker's gap", 490, 500, 490},
      {"into the gap", 495, 500, 490},
      {"past the end marker", 700, 500, 490},
  };
  for (const auto& c : starts) EXPECT_EQ(ClampStartMarker(c.Left, c.Other), c.Result) << c.What;

  constexpr int kClient = 903;
  const struct {
    const char* What;
    int Left, Other, Result;
  } ends[] = {
      {"inside", 600, 100, 600},
      {"past the client width - 18", 900, 100, 885},
      {"at the start marker's gap", 110, 100, 110},
      {"into the gap", 105, 100, 110},
      {"left of the start marker", 20, 100, 110},
  };
  for (const auto& c : ends) EXPECT_EQ(ClampEndMarker(c.Left, c.Other, kClient), c.Result) << c.What;
}

TEST(Markers, WorkBarFillsTheSpaceBetweenThem) {
  const TWorkBar bar = WorkBarBetween(431, 600);
  EXPECT_EQ(bar.Left, 441);
  EXPECT_EQ(bar.Width, 159);
  EXPECT_EQ(WorkBarBetween(100, 110).Width, 0);  // touching markers
}

}  // namespace
}  // namespace cw
