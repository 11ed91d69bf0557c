// Which decoded pictures a run writes, and under which names, for several rates
// and work ranges. Stills are written as 24-bit BMP, whose pixel rows are the
// decoder's picture byte for byte, so each file is matched to the picture it holds.
#include "convert/result_names.h"
#include "run_fixture.h"

namespace cw::test {
namespace {

struct TSamplingCase {
  const char* Name;
  const char* Ips;
  double ClipSeconds;
  double Start, End;
  std::vector<int> Pictures;  // index of the decoded picture in each file, in file order
  int Digits;                 // of the numbers in the names
};
// ctest lists a case by its name, not by its bytes.
void PrintTo(const TSamplingCase& c, std::ostream* out) { *out << c.Name; }


// Pictures of the 25 per second clip lie 40 ms apart.
const TSamplingCase kSamplingCases[] = {
    {"OnePerSecond", "1", 4, 0, 4, {0, 25, 50, 75}, 1},
    {"FractionalRateInsideTheRange", "2.5", 4, 1, 3, {25, 35, 45, 55, 65}, 1},
    {"StepRoundedToMicroseconds", "3", 4, 0, 1, {0, 9, 17}, 1},
    {"SeekPathAtQuarterRate", "0.25", 12, 0, 12, {0, 100, 200}, 1},
    // Faster than the video: one decode per picture, and the loop ends once the
    // picture written lies beyond the end, long before the 50 asked for.
    {"AboveTheFrameRateEndsEarly",
     "50",
     4,
     0,
     1,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26},
     2},
    // Once decoding reports the end of the stream the run ends after the picture it holds.
    {"EndOfStreamEndsTheRun", "40", 4, 3.9, 4, {98, 99}, 1},
};

class RunSampling : public RunFixture, public ::testing::WithParamInterface<TSamplingCase> {};

TEST_P(RunSampling, WritesThePicturesOfTheSamplingTimes) {
  const TSamplingCase& c = GetParam();
  const std::string clip = RunClip(c.ClipSeconds);
  Load(clip);
  Settings.OutputFormat = ofBmp;
  Settings.ImagesPerSecond = c.Ips;
  SetRange(c.Start, c.End);

  const TRunReport report = Run();
  EXPECT_EQ(report.Outcome, roFinished);
  EXPECT_EQ(report.Written, static_cast<int>(c.Pictures.size()));
  EXPECT_FALSE(Flags.Converting);

  const std::vector<TDecodedPicture> pictures = DecodeAll(clip);
  const std::string base = ResultBaseName(clip);
  std::set<std::string> expectedNames;
  for (size_t k = 0; k < c.Pictures.size(); ++k) {
    std::string number = std::to_string(k);
    number.insert(0, c.Digits - number.size(), '0');
    const std::string name = base + number + ".bmp";
    expectedNames.insert(name);
    EXPECT_EQ(PictureIndexOf(pictures, Results() / name), c.Pictures[k]) << name;
  }
  EXPECT_EQ(FilesIn(Results()), expectedNames);
  EXPECT_EQ(Host.Written.size(), c.Pictures.size());
  EXPECT_EQ(Host.FinishQuestions, 1);
}

INSTANTIATE_TEST_SUITE_P(Rates, RunSampling, ::testing::ValuesIn(kSamplingCases),
                         [](const auto& info) { return std::string(info.param.Name); });

// A container may claim far more time than its pictures fill (here 60 s more): the
// run ends with the last picture, by the decoding and by the seeking route alike,
// instead of repeating it up to the claimed end.
TEST_F(RunFixture, ClaimedDurationPastThePicturesEndsWithTheLastPicture) {
  const std::string clip = MakeClip(
      "-f lavfi -i nullsrc=s=64x48:r=25 -vf \"format=yuv420p,geq=lum='mod(N+X,256)':cb=128:cr=128\" -t 2 "
      "-c:v libx264 -preset ultrafast -pix_fmt yuv420p -an -output_ts_offset 60",
      "mp4");
  const std::vector<TDecodedPicture> pictures = DecodeAll(clip);
  ASSERT_EQ(pictures.size(), 50u);
  const struct {
    const char* ips;
    std::vector<int> expected;
  } cases[] = {
      {"1", {0, 25, 49}},  // the catch-up to 2 s meets the end: picture 49 is output, then the run ends
      {"0.25", {0, 49}},   // the seek to 4 s finds nothing at or after it: the picture held is the last
  };
  for (const auto& c : cases) {
    fs::remove_all(Results());
    Load(clip);
    ASSERT_GT(State.VideoDuration, 60'000'000);
    Settings.OutputFormat = ofBmp;
    Settings.ImagesPerSecond = c.ips;
    const TRunReport report = Run();
    EXPECT_EQ(report.Outcome, roFinished) << c.ips;
    ASSERT_EQ(report.Written, int(c.expected.size())) << c.ips;
    const std::string base = ResultBaseName(clip);
    const int digits = int(std::to_string(report.OutputFrameCount).size());
    for (size_t k = 0; k < c.expected.size(); ++k) {
      std::string number = std::to_string(k);
      number.insert(0, digits - number.size(), '0');
      EXPECT_EQ(PictureIndexOf(pictures, Results() / (base + number + ".bmp")), c.expected[k]) << c.ips << " " << k;
    }
  }
}

// 0.3 images per second is the fastest rate that reaches its pictures by seeking:
// each seek paints the picture in the preview. A hair above, the run decodes on and
// the preview keeps the picture of the start.
TEST_F(RunFixture, SeekingReachesThePicturesAtExactlyPointThreePerSecond) {
  const std::string clip = RunClip(10);
  const struct {
    const char* ips;
    size_t previews;
  } cases[] = {{"0.3", 4}, {"0.31", 1}};
  for (const auto& c : cases) {
    fs::remove_all(Results());
    Load(clip);
    Host.WithPreview = true;
    Host.PreviewsShown.clear();
    Settings.OutputFormat = ofBmp;
    Settings.ImagesPerSecond = c.ips;
    const TRunReport report = Run();
    EXPECT_EQ(report.Written, 3) << c.ips;  // 0, 3.33 and 6.67 s (3.23 and 6.45 s)
    // The start, and one seek after each picture (the last one to 10 s, still in the range).
    EXPECT_EQ(Host.PreviewsShown.size(), c.previews) << c.ips;
  }
}

// A stream whose pictures change size mid-way (two transport streams joined):
// every picture still comes out at the output size, here the size loading found.
TEST_F(RunFixture, PicturesChangingSizeMidStreamComeOutAtTheOutputSize) {
  const std::string first = MakeClip(
      "-f lavfi -i testsrc2=s=64x48:r=25 -t 1 -c:v libx264 -preset ultrafast "
      "-pix_fmt yuv420p -an",
      "ts");
  const std::string second = MakeClip(
      "-f lavfi -i testsrc2=s=96x80:r=25 -t 1 -c:v libx264 -preset ultrafast "
      "-pix_fmt yuv420p -an -output_ts_offset 1",
      "ts");
  const std::string joined = MakeFile("size_change.ts", ReadBytes(first) + ReadBytes(second));
  Load(joined);
  ASSERT_EQ(State.VideoWidth, 64);
  Settings.OutputFormat = ofBmp;
  Settings.ImagesPerSecond = "5";
  const TRunReport report = Run();
  ASSERT_GE(report.Written, 8) << report.LastError;
  int large = 0;
  for (const std::string& name : FilesIn(Results())) {
    const std::string bytes = ReadBytes(Results() / name);
    int32_t width = 0, height = 0;
    std::memcpy(&width, bytes.data() + 18, 4);
    std::memcpy(&height, bytes.data() + 22, 4);
    EXPECT_EQ(width, 64) << name;
    EXPECT_EQ(height, 48) << name;
    large += std::stoi(name.substr(ResultBaseName(joined).size())) >= 5;  // from 1 s on
  }
  EXPECT_GT(large, 0);  // pictures of the larger part were written too
}

// A raw H.264 stream has no time stamps: the run times its pictures by
// EstimatedPos, one frame duration per decoded picture.
TEST_F(RunFixture, StreamWithoutTimeStampsIsTimedByEstimatedPos) {
  const std::string clip =
      MakeClip("-f lavfi -i testsrc2=s=64x48:r=25 -t 0.4 -c:v libx264 -preset ultrafast -f h264", "h264");
  ASSERT_TRUE(Decoder.LoadAVLib(""));
  ASSERT_TRUE(Decoder.LoadFile(clip));
  Settings.InputFile = clip;
  State.VideoWidth = 64;
  State.VideoHeight = 48;
  State.FrameDuration = 40000;
  State.TotalFrames = 10;
  State.VideoDuration = 400000;
  Settings.OutputWidth = "64";
  Settings.OutputHeight = "48";
  Settings.OutputFormat = ofBmp;
  Settings.ImagesPerSecond = "10";
  SetRange(0, 0.4);

  const TRunReport report = Run();
  EXPECT_EQ(report.Outcome, roFinished) << report.LastError;
  EXPECT_EQ(report.Written, 4) << report.LastError;
  const std::vector<TDecodedPicture> pictures = DecodeAll(clip);
  const std::string base = ResultBaseName(clip);
  const int expected[] = {0, 2, 4, 7};
  for (int k = 0; k < 4; ++k)
    EXPECT_EQ(PictureIndexOf(pictures, Results() / (base + std::to_string(k) + ".bmp")), expected[k]) << k;
  EXPECT_EQ(FilesIn(Results()).size(), 4u);
}

// Clips whose decoder may leave pictures out (H.264 with B-pictures, in MP4 and
// in MPEG-TS, and with a variable rate): every file holds the picture the
// sampling rule gives when every picture is decoded.
TEST_F(RunFixture, PicturesOfClipsWithBPicturesFollowTheSamplingRule) {
  const std::string unique =
      "-f lavfi -i nullsrc=s=64x48:r=30 -vf \"format=yuv420p,geq=lum='mod(N+X,256)':cb=128:cr=128";
  const std::string coded = " -t 3 -c:v libx264 -preset medium -bf 3 -pix_fmt yuv420p -an";
  const struct {
    const char* Name;
    std::string Clip;
  } clips[] = {
      {"mp4", MakeClip(unique + "\"" + coded, "mp4")},
      {"ts", MakeClip(unique + "\"" + coded, "ts")},
      {"variable rate",
       MakeClip(unique + ",select='not(between(n,20,31))*not(eq(mod(n,7),3))'\"" + coded + " -fps_mode passthrough",
                "mkv")},
  };
  const struct {
    const char* Ips;
    double Start, End;
  } rates[] = {{"10", 0, 2.9}, {"7", 0.35, 2.5}, {"15", 1.2, 2.9}, {"30", 0.5, 1.5}};
  for (const auto& clip : clips) {
    const std::vector<TDecodedPicture> pictures = DecodeAll(clip.Clip);
    for (const auto& rate : rates) {
      SCOPED_TRACE(std::string(clip.Name) + " at " + rate.Ips + " per second from " + std::to_string(rate.Start));
      fs::remove_all(Results());
      Load(clip.Clip);
      Settings.OutputFormat = ofBmp;
      Settings.ImagesPerSecond = rate.Ips;
      SetRange(rate.Start, rate.End);
      const TRunReport report = Run();
      ASSERT_EQ(report.Outcome, roFinished) << report.LastError;

      // The rule: the first picture at or after the start, then from each picture
      // taken the first later one at or after the next sampling time, until a
      // picture or a sampling time passes the end.
      std::vector<size_t> expected;
      const int64_t start = Settings.StartTime, end = Settings.EndTime, step = Settings.FrameStep();
      size_t held = 0;
      while (held < pictures.size() && pictures[held].PTS < start) ++held;
      for (int64_t time = start; static_cast<int>(expected.size()) < report.OutputFrameCount;) {
        expected.push_back(held);
        time += step;
        if (pictures[held].PTS > end || time > end || held + 1 >= pictures.size()) break;
        ++held;
        while (held + 1 < pictures.size() && pictures[held].PTS < time) ++held;
      }
      ASSERT_EQ(report.Written, static_cast<int>(expected.size()));
      const std::string base = ResultBaseName(clip.Clip);
      for (size_t k = 0; k < expected.size(); ++k) {
        const std::string name = ResultFileName(Settings, static_cast<int32_t>(k), report.OutputFrameCount);
        EXPECT_EQ(PictureIndexOf(pictures, name), static_cast<int>(expected[k])) << name;
      }
    }
  }
}

TEST(ResultNames, NumbersArePaddedToTheDigitsOfTheCount) {
  ConversionSettings settings;
  settings.InputFile = "/videos/holiday.clip.mp4";
  settings.OutputFolder = "/out";
  settings.OutputFormat = ofPng;
  struct {
    int32_t Index, Count;
    const char* Name;
  } cases[] = {{0, 9, "/out/OutputPics/holiday.clip0.png"},
               {8, 9, "/out/OutputPics/holiday.clip8.png"},
               {0, 100, "/out/OutputPics/holiday.clip000.png"},
               {99, 100, "/out/OutputPics/holiday.clip099.png"},
               {119, 120, "/out/OutputPics/holiday.clip119.png"}};
  for (const auto& c : cases) EXPECT_EQ(ResultFileName(settings, c.Index, c.Count), c.Name);

  settings.OutputFormat = ofAnimatedGif;
  EXPECT_EQ(ResultFileName(settings, 7, 120), "/out/OutputPics/holiday.clip.gif");
  settings.InputFile = "/videos/noextension";
  settings.OutputFormat = 42;  // no valid format: still GIF
  EXPECT_EQ(ResultFileName(settings, 3, 12), "/out/OutputPics/noextension03.gif");
}

}  // namespace
}  // namespace cw::test
