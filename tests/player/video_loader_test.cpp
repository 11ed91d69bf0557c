/*
 * Tests how a video is loaded into a decoder, the player state and the conversion settings. The
 * frame facts are derived from a duration and a rational rate, and the info texts are built from
 * the state. Generated clips are loaded end to end, including which settings a new load resets or
 * keeps and what is left after a load that fails. Paths that cannot be read are named in messages,
 * and the work range is written to both records.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>

#include "common/rounding.h"
#include "player/input_kind.h"
#include "player/video_loader.h"
#include "support/clip_fixtures.h"

using namespace cw;

// The rows follow these rules: the rate is truncated (29.97 becomes 29), any rate above 30 becomes
// 25 (31, 50, 120 and 59.94 all do), and any rate below 1 becomes 1. TotalFrames is the derived
// rate times the 10 s duration.
TEST(DeriveVideoFacts, AppliesTheFrameRateRules) {
  const struct {
    int Num, Den;
    int64_t Rate;
  } cases[] = {{25, 1, 25}, {60000, 1001, 25}, {30000, 1001, 29}, {24000, 1001, 23}, {0, 1, 1},      {1, 2, 1},
               {30, 1, 30}, {31, 1, 25},       {50, 1, 25},       {120, 1, 25},      {2997, 100, 29}};
  for (const auto& c : cases) {
    const auto facts = DeriveVideoFacts(10000000, {c.Num, c.Den});
    ASSERT_TRUE(facts) << c.Num << "/" << c.Den;
    EXPECT_EQ(facts->FrameRate, c.Rate) << c.Num << "/" << c.Den;
    EXPECT_EQ(facts->TotalFrames, c.Rate * 10);
  }
}

// TotalFrames is Round(derived rate × seconds) with ties to even, and FrameDuration is the
// duration divided by TotalFrames in integers. For example, 3.003 s at 29 fps gives 87.087, so 87
// frames, and 3003000 / 87 truncates to 34517.
TEST(DeriveVideoFacts, CountsFramesAndTheirDuration) {
  const struct {
    int64_t Duration;
    int Num, Den;
    int64_t Total, FrameDuration;
  } cases[] = {
      {10000000, 25, 1, 250, 40000},     {90000000, 25, 1, 2250, 40000}, {1020000, 2, 1, 2, 510000},  // 2.04 frames
      {1250000, 2, 1, 2, 625000},         // 2.5 rounds to even
      {1750000, 2, 1, 4, 437500},         // 3.5
      {3003000, 30000, 1001, 87, 34517},  // 29 × 3.003
  };
  for (const auto& c : cases) {
    const auto facts = DeriveVideoFacts(c.Duration, {c.Num, c.Den});
    ASSERT_TRUE(facts) << c.Duration;
    EXPECT_EQ(facts->TotalFrames, c.Total) << c.Duration;
    EXPECT_EQ(facts->FrameDuration, c.FrameDuration) << c.Duration;
  }
}

// Refused when the duration is zero or negative, the denominator is zero, the rate is negative, or
// the frame count rounds to 0 and so could not be divided by.
TEST(DeriveVideoFacts, RefusesWhatCannotBeDivided) {
  EXPECT_FALSE(DeriveVideoFacts(0, {25, 1}));
  EXPECT_FALSE(DeriveVideoFacts(300000, {1, 1}));  // 0.3 frames round to none
  EXPECT_FALSE(DeriveVideoFacts(10000000, {25, 0}));
  EXPECT_FALSE(DeriveVideoFacts(10000000, {0, 0}));
  EXPECT_FALSE(DeriveVideoFacts(-5000000, {25, 1}));
  EXPECT_FALSE(DeriveVideoFacts(10000000, {-25, 1}));
}

TEST(VideoTexts, ShowTheFacts) {
  PlayerState state;
  state.VideoDuration = 90000000;
  state.VideoWidth = 1280;
  state.VideoHeight = 720;
  state.FrameRate = 25;
  state.TotalFrames = 2250;
  state.OutputFrameCount = 90;
  // Ninety seconds shows as 00:01:30; the end point text at 617 shows that hours wrap past 24, so
  // 25 h 2 s reads 01:00:02.
  EXPECT_EQ(OriginalInfoText(state), "Original Info: 00:01:30 / 1280 x 720 / 25 FPS");
  EXPECT_EQ(SizeText(state), "1280 x 720");
  EXPECT_EQ(TotalFramesText(state), "Total frames: 2250");
  EXPECT_EQ(OutputFramesText(state), "Output frames: 90");
  EXPECT_EQ(StartPointText(0), "Start point: 00:00:00");
  EXPECT_EQ(EndPointText(10000000), "End point: 00:00:10");
  EXPECT_EQ(EndPointText((25LL * 3600 + 2) * 1000000), "End point: 01:00:02");
  EXPECT_EQ(UnknownInfoText(), "Original Info: Unknown");
}

// Real clips in several containers and rates, loaded as the program loads them.
TEST(LoadVideo, DerivesTheFactsOfRealClips) {
  // The FrameRate column applies the rate rules above to the real clip's rate: 59.94 and 50 both
  // become 25.
  const struct {
    const char* Rate;
    const char* Extension;
    double Seconds;
    int64_t FrameRate;
  } cases[] = {{"25", "mp4", 2, 25},         {"30000/1001", "mkv", 1, 29}, {"60000/1001", "mp4", 1, 25},
               {"24000/1001", "avi", 2, 23}, {"50", "mov", 1, 25},         {"10", "mkv", 2, 10}};
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.Rate) + " " + c.Extension);
    const std::string clip = test::TestPatternClip(c.Rate, c.Seconds, c.Extension, "96x54");
    TFFDecoder decoder;
    PlayerState state;
    ConversionSettings settings;
    int pumps = 0;
    // The callback counts how often loading pumps, and for these clips that is twice.
    const TLoadResult result = LoadVideo(decoder, state, settings, clip, "LibAV", [&] { ++pumps; });
    ASSERT_TRUE(result.Loaded()) << result.Detail;
    EXPECT_EQ(pumps, 2);
    EXPECT_EQ(state.FrameRate, c.FrameRate);
    EXPECT_EQ(state.VideoWidth, 96);
    EXPECT_EQ(state.VideoHeight, 54);
    EXPECT_DOUBLE_EQ(state.AspectRatio, 96.0 / 54.0);
    // The container's duration may differ from the requested length by up to 60 ms.
    EXPECT_NEAR(state.VideoDuration, c.Seconds * 1000000, 60000);
    // The frame count and frame duration are recomputed from the duration actually loaded, with
    // the same rounding and integer division as DeriveVideoFacts.
    EXPECT_EQ(state.TotalFrames, Round(c.FrameRate * (state.VideoDuration / 1000000.0)));
    EXPECT_EQ(state.FrameDuration, state.VideoDuration / state.TotalFrames);
    EXPECT_EQ(state.EndTime, state.VideoDuration);
    EXPECT_EQ(settings.EndTime, state.VideoDuration);
    // With the default of 1 image per second, the output count is the duration in seconds,
    // rounded.
    EXPECT_EQ(state.OutputFrameCount, Round(state.VideoDuration / 1000000.0));
    // A successful load leaves the first picture decoded, at time stamp 0.
    EXPECT_TRUE(decoder.FrameInfo().Ready);
    EXPECT_EQ(decoder.FrameInfo().PTS, 0);
  }
}

TEST(LoadVideo, ResetsTheVideoDependentSettingsOnly) {
  TFFDecoder decoder;
  PlayerState state;
  ConversionSettings settings;
  // Some of these fields depend on the video and some are the user's own choices; the expectations
  // below split them. Size mode, output size, effect, start point and positions are reset.
  settings.ImagesPerSecond = "2";
  settings.SizeMode = smUserDefined;
  settings.OutputWidth = "10";
  settings.OutputHeight = "20";
  settings.Effect = "Emboss";
  settings.OutputFormat = ofPng;
  settings.JpegQuality = 40;
  settings.GifQuality = gqMonochrome;
  state.TimelinePos = 123;
  state.EstimatedPos = 456;
  state.StartTime = settings.StartTime = 700000;
  const std::string clip = test::TestPatternClip("25", 2, "mkv", "96x54");
  ASSERT_TRUE(LoadVideo(decoder, state, settings, clip, "LibAV").Loaded());
  EXPECT_EQ(settings.InputFile, clip);
  EXPECT_EQ(settings.SizeMode, smOriginalSize);
  EXPECT_EQ(settings.OutputWidth, "96");
  EXPECT_EQ(settings.OutputHeight, "54");
  EXPECT_EQ(settings.Effect, "None");
  EXPECT_EQ(state.StartTime, 0);
  EXPECT_EQ(settings.StartTime, 0);
  EXPECT_EQ(state.TimelinePos, 0);
  EXPECT_EQ(state.EstimatedPos, 0);
  // The output count is recomputed with the kept images per second, not the default of 1.
  EXPECT_EQ(state.OutputFrameCount, 4);  // 2 per second over 2 s
  // The user's own choices stay.
  EXPECT_EQ(settings.ImagesPerSecond, "2");
  EXPECT_EQ(settings.OutputFormat, ofPng);
  EXPECT_EQ(settings.JpegQuality, 40);
  EXPECT_EQ(settings.GifQuality, gqMonochrome);
}

// A load that fails after a good one leaves no video: the decoder holds no file and
// the player state is that of a fresh start, so nothing of the earlier video stays
// on offer. The user's own choices stay.
TEST(LoadVideo, AFileThatIsNotAVideoLeavesNoVideo) {
  TFFDecoder decoder;
  PlayerState state;
  ConversionSettings settings;
  const std::string good = test::TestPatternClip("25", 2, "mkv", "96x54");
  // A good clip is loaded before each bad input, so every round checks that a failed load clears a
  // loaded video rather than a fresh state.
  for (const test::TBadInput& input : test::BadInputs()) {
    SCOPED_TRACE(input.What);
    ASSERT_TRUE(LoadVideo(decoder, state, settings, good, "LibAV").Loaded());
    settings.ImagesPerSecond = "3";
    // The failed load must leave PlaybackIdle as it found it (checked at 715); it is set back to
    // true at 717 for the next round.
    state.PlaybackIdle = false;  // a load during playback: the loop's flag is the loop's
    const TLoadResult result = LoadVideo(decoder, state, settings, input.Path, "LibAV");
    EXPECT_EQ(result.Status, lsOpenFailed);
    // Only the missing-file row quotes the path. Every other bad input gets the same generic
    // format message.
    EXPECT_EQ(result.Message, input.What == std::string("missing file")
                                  ? "The file \"" + input.Path + "\" does not exist."
                                  : std::string("Fail to recognize the video format!"));
    EXPECT_EQ(settings.InputFile, "");
    EXPECT_FALSE(decoder.FileLoaded());
    EXPECT_FALSE(state.VideoLoaded());
    EXPECT_EQ(state.VideoDuration, 0);
    EXPECT_EQ(state.VideoWidth, 0);
    EXPECT_EQ(state.EndTime, 0);
    EXPECT_EQ(settings.EndTime, 0);
    EXPECT_EQ(state.OutputFrameCount, 0);
    EXPECT_FALSE(state.PlaybackIdle);
    EXPECT_EQ(settings.ImagesPerSecond, "3");
    state.PlaybackIdle = true;
  }
}

// What a path names when it is no file a video can be read from is said in the
// user's terms, with the path; a readable file passes to the decoder.
TEST(LoadVideo, InputsThatCannotBeReadAreNamedForWhatTheyAre) {
  // The process id in the folder name keeps separate test processes from sharing the folder, which
  // is removed at 737.
  const std::filesystem::path folder = test::FixtureFolder() / ("inputs_" + std::to_string(getpid()));
  std::filesystem::create_directories(folder / "clips");
  const std::string text = test::MakeFile("readable.txt", "text");
  // Folder and device messages name only the last path component, while the does-not-exist
  // messages quote the whole path.
  const struct {
    std::string Path, Message;
  } cases[] = {
      {(folder / "missing.mp4").string(), "The file \"" + (folder / "missing.mp4").string() + "\" does not exist."},
      {text + "/clip.mp4", "The file \"" + text + "/clip.mp4\" does not exist."},  // a file on the way
      {(folder / "clips").string(), "\"clips\" is a folder, not a video file."},
      {"/dev/null", "\"null\" is a character device, not a video file."},
      {text, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(NotAVideoFileMessage(c.Path), c.Message) << c.Path;
  std::filesystem::remove_all(folder);
}

TEST(WorkRange, KeepsBothRecordsInStep) {
  PlayerState state;
  ConversionSettings settings;
  settings.ImagesPerSecond = "2";
  // Both records get the range. The count is 1.75 s × 2 = 3.5, which rounds to 4.
  EXPECT_EQ(SetWorkRange(state, settings, 1000000, 2750000), 4);  // 3.5
  EXPECT_EQ(settings.StartTime, 1000000);
  EXPECT_EQ(settings.EndTime, 2750000);
  EXPECT_EQ(state.StartTime, 1000000);
  EXPECT_EQ(state.EndTime, 2750000);
  EXPECT_DOUBLE_EQ(state.WorkSeconds, 1.75);
  settings.ImagesPerSecond = "4";
  // The recount reads the new images per second from settings and the range from state: 1.75 s × 4
  // = 7.
  EXPECT_EQ(RecountOutputFrames(state, settings), 7);
  EXPECT_EQ(state.OutputFrameCount, 7);
}

// A raw H.264 stream opens, but reports no duration: nothing to count frames over.
TEST(LoadVideo, AVideoWithoutDurationIsRefusedAndUnloaded) {
  TFFDecoder decoder;
  PlayerState state;
  ConversionSettings settings;
  // A good clip is loaded first, so the refusal must also clear what was loaded before. The status
  // is lsBadVideo, not lsOpenFailed, because the file itself did open.
  ASSERT_TRUE(LoadVideo(decoder, state, settings, test::TestPatternClip("25", 2, "mkv", "96x54"), "LibAV").Loaded());
  const std::string raw =
      test::MakeClip("-f lavfi -i testsrc2=s=64x48:r=25 -t 0.4 -c:v libx264 -preset ultrafast -f h264", "h264");
  const TLoadResult result = LoadVideo(decoder, state, settings, raw, "LibAV");
  EXPECT_EQ(result.Status, lsBadVideo);
  EXPECT_EQ(result.Message, "Fail to recognize the video format!");
  EXPECT_EQ(settings.InputFile, "");
  EXPECT_EQ(state.VideoDuration, 0);
  EXPECT_EQ(state.TotalFrames, 0);
  EXPECT_FALSE(state.VideoLoaded());
}
