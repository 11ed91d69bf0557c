// The size estimate against the sizes real runs write, the stretches it samples,
// and the byte layout of GIF files it scales.
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "common/byte_size_text.h"
#include "convert/after_key_pictures.h"
#include "convert/gif_byte_layout.h"
#include "convert/size_estimate.h"
#include "run_fixture.h"

namespace cw::test {
namespace {

// --- The stretches sampled ------------------------------------------------------------

TEST(SampleWindows, ASmallRangeIsMadeWhole) {
  EXPECT_TRUE(PlanSampleWindows(0, true).empty());
  for (const auto& [pictures, animation] : {std::pair{1, true}, {25, true}, {11, false}}) {
    const auto plan = PlanSampleWindows(pictures, animation);
    ASSERT_EQ(plan.size(), 1U) << pictures;
    EXPECT_EQ(plan[0].First, 0);
    EXPECT_EQ(plan[0].Count, pictures);
  }
}

TEST(SampleWindows, ALongRangeIsSampledFromItsFirstToItsLastPicture) {
  for (const auto& [pictures, animation] : {std::pair{26, true}, {1000, true}, {12, false}, {100001, false}}) {
    const auto plan = PlanSampleWindows(pictures, animation);
    ASSERT_GT(plan.size(), 1U) << pictures;
    EXPECT_EQ(plan.front().First, 0) << pictures;
    EXPECT_EQ(plan.back().First + plan.back().Count, pictures) << pictures;
    for (size_t i = 1; i < plan.size(); ++i)
      EXPECT_GE(plan[i].First, plan[i - 1].First + plan[i - 1].Count) << pictures << " stretches overlap";
    // Animations are sampled in runs of consecutive pictures, stills one by one.
    EXPECT_EQ(plan.front().Count > 1, animation);
  }
}

// A stretch moves to the key picture nearest it within its share of the range.
TEST(SampleWindows, StartAfterKeyPicturesWhereTheirShareHasOne) {
  constexpr int64_t kStep = 100000;  // 10 pictures a second
  const std::vector<TSampleWindow> even = {{0, 5}, {47, 5}, {95, 5}};
  const auto firsts = [](const std::vector<TSampleWindow>& plan) {
    std::vector<int32_t> f;
    for (const TSampleWindow& w : plan) f.push_back(w.First);
    return f;
  };
  const struct {
    std::vector<int64_t> Keys;
    int64_t Start;
    std::vector<int32_t> Firsts;
  } cases[] = {
      {{}, 0, firsts(even)},                                  // no index: the even plan
      {{0}, 0, firsts(even)},                                 // one key picture at the start
      {{0, 4200000, 8400000}, 0, {0, 42, 84}},                // a key in every share
      {{0, 4150000, 8400000}, 0, {0, 42, 84}},                // between two pictures: the one after
      {{4200000, 8400000}, 5000000, {0, 34, even[2].First}},  // keys before the range count for nothing
      {{9800000}, 0, firsts(even)},                           // too late for the last stretch to fit
      {{3000000, 4000000, 6000000}, 0, {0, 40, even[2].First}},
  };
  for (const auto& c : cases) {
    const std::vector<TSampleWindow> placed = PlaceAtKeyPictures(even, 100, c.Keys, c.Start, kStep);
    EXPECT_EQ(firsts(placed), c.Firsts) << c.Keys.size() << " keys from " << c.Start;
    for (const TSampleWindow& w : placed) EXPECT_EQ(w.Count, 5);
  }
  // A margin after each key picture (its decoding time comes before its showing time).
  EXPECT_EQ(firsts(PlaceAtKeyPictures(even, 100, {0, 4100000, 8300000}, 0, kStep, 133333)),
            (std::vector<int32_t>{0, 43, 85}));
}

// Keys at 0, 2.05 and 2.3 s (closer than the span: they share their pictures)
// and 7.5 s; 10 pictures a second from 0.2 s to 9.2 s; at most 5 pictures within
// 0.5 s after each.
TEST(AfterKeyPictures, AreTheFirstPicturesWithinTheSpanAfterEachKeyPicture) {
  const TAfterKeyPictures afterKey({0, 2050000, 2300000, 7500000}, 200000, 100000, 90, 500000, 5);
  std::vector<int32_t> held;
  for (int32_t i = 0; i < 90; ++i)
    if (afterKey.Holds(i)) held.push_back(i);
  // 0.2 to 0.4 s; 2.1 to 2.7 s; 7.5 to 7.9 s.
  EXPECT_EQ(held, (std::vector<int32_t>{0, 1, 2, 19, 20, 21, 22, 23, 24, 25, 73, 74, 75, 76, 77}));
  EXPECT_EQ(afterKey.CountIn(1, 90), 14);
  EXPECT_EQ(afterKey.CountIn(20, 74), 7);
  // At most five pictures after one key picture, however many the span holds.
  EXPECT_EQ(TAfterKeyPictures({1000000}, 0, 40000, 100, 500000, 5).CountIn(0, 100), 5);
}

TEST(AfterKeyPictures, AddStretchesFromThePictureBeforeAKeyPictureWhereTheyFit) {
  const TAfterKeyPictures afterKey({0, 2050000, 2300000, 7500000}, 200000, 100000, 90, 500000, 5);
  const std::vector<TSampleWindow> plan = {{0, 4}, {45, 4}, {86, 4}};
  const auto firsts = [](const std::vector<TSampleWindow>& p) {
    std::vector<std::pair<int32_t, int32_t>> f;
    for (const TSampleWindow& w : p) f.emplace_back(w.First, w.Count);
    return f;
  };
  // The stretch of the range's start has no picture before it and is not added.
  EXPECT_EQ(firsts(afterKey.AddStretches(plan, 2)),
            (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {18, 8}, {45, 4}, {72, 6}, {86, 4}}));
  EXPECT_EQ(firsts(afterKey.AddStretches(plan, 0)), firsts(plan));
  // One that would overlap a stretch of the plan is left out.
  EXPECT_EQ(firsts(afterKey.AddStretches({{0, 4}, {70, 4}}, 2)),
            (std::vector<std::pair<int32_t, int32_t>>{{0, 4}, {18, 8}, {70, 4}}));
}

// --- The byte layout of a GIF -------------------------------------------------------

// A 2x1 GIF89a: screen with a 2-colour global table, a NETSCAPE loop extension,
// then `pictures` pictures, each a graphic control and a 1-colour-bit image.
std::string TinyGif(int pictures) {
  std::string gif = std::string("GIF89a") + std::string("\x02\x00\x01\x00\x80\x00\x00", 7);
  gif += std::string("\x00\x00\x00\xff\xff\xff", 6);                      // global table
  gif += std::string("\x21\xff\x0bNETSCAPE2.0\x03\x01\x00\x00\x00", 19);  // loop
  for (int i = 0; i < pictures; ++i) {
    gif += std::string("\x21\xf9\x04\x04\x0a\x00\x00\x00", 8);           // graphic control
    gif += std::string("\x2c\x00\x00\x00\x00\x02\x00\x01\x00\x00", 10);  // descriptor
    gif += std::string("\x02\x02\x44\x01\x00", 5);                       // code size, data
  }
  return gif + ";";
}

TEST(GifByteLayout, SplitsAFileIntoItsFixedPartAndItsPictures) {
  const std::string gif = TinyGif(3);
  const std::optional<TGifByteLayout> layout = GifByteLayout(gif);
  ASSERT_TRUE(layout);
  EXPECT_EQ(layout->Fixed, 13 + 6 + 19 + 1);
  EXPECT_EQ(layout->Pictures, (std::vector<int64_t>{23, 23, 23}));
}

TEST(GifByteLayout, RefusesWhatIsNoWholeGif) {
  const std::string gif = TinyGif(2);
  for (const std::string& bytes : {std::string(), std::string("PNG89a") + gif.substr(6), gif.substr(0, gif.size() - 4),
                                   gif.substr(0, 40) + "\x07" + gif.substr(41)})
    EXPECT_FALSE(GifByteLayout(bytes)) << bytes.size();
}

// --- The estimate against real runs ---------------------------------------------------

// 168 x 94 (a width of 8 but not 16, an odd-ish height) with steady motion and
// detail, 6 s at 25 pictures a second.
std::string EstimateClip() {
  return MakeClip("-f lavfi -i testsrc2=s=168x94:r=25 -t 6 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -an", "mp4");
}

int64_t BytesIn(const fs::path& folder) {
  int64_t bytes = 0;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) bytes += static_cast<int64_t>(entry.file_size());
  return bytes;
}

struct TEstimateCase {
  const char* Name;
  TOutputFormat Format;
  int GifQuality;
};
// ctest lists a case by its name, not by its bytes.
void PrintTo(const TEstimateCase& c, std::ostream* out) { *out << c.Name; }

class EstimateAgainstRun : public RunFixture, public ::testing::WithParamInterface<TEstimateCase> {};

// The estimate for 6 s at 10 pictures a second (sampled, not made whole) lies
// within 15 % of what the run then writes.
TEST_P(EstimateAgainstRun, IsWithinFifteenPercentOfTheWrittenSize) {
  Load(EstimateClip());
  Settings.ImagesPerSecond = "10";
  Settings.OutputFormat = GetParam().Format;
  Settings.GifQuality = GetParam().GifQuality;
  Settings.TiffCompression = tcLZW;
  SetRange(0, 6);

  TSizeEstimator estimator("");
  const std::optional<TSizeEstimate> estimate = estimator.Estimate(Settings);
  ASSERT_TRUE(estimate) << estimator.LastError();
  EXPECT_FALSE(estimate->Exact);
  EXPECT_EQ(estimate->Pictures, 60);
  EXPECT_LT(estimate->Sampled, 60);

  const TRunReport report = Run();
  ASSERT_EQ(report.Outcome, roFinished) << report.LastError;
  const int64_t actual = BytesIn(Results());
  ASSERT_GT(actual, 0);
  const double error = static_cast<double>(estimate->Bytes - actual) / static_cast<double>(actual);
  EXPECT_LT(std::abs(error), 0.15) << "estimate " << estimate->Bytes << ", written " << actual;
}

INSTANTIATE_TEST_SUITE_P(FormatsAndQualities, EstimateAgainstRun,
                         ::testing::Values(TEstimateCase{"GifBestQuality", ofAnimatedGif, gqBestQuality},
                                           TEstimateCase{"GifEncoderRoute", ofAnimatedGif, gqWindows256},
                                           TEstimateCase{"GifNetscape216", ofAnimatedGif, gqNetscape216},
                                           TEstimateCase{"GifGrayScale", ofAnimatedGif, gqGrayScale},
                                           TEstimateCase{"GifWindows20", ofAnimatedGif, gqWindows20},
                                           TEstimateCase{"GifWindowsGray4", ofAnimatedGif, gqWindowsGray4},
                                           TEstimateCase{"GifMonochrome", ofAnimatedGif, gqMonochrome},
                                           TEstimateCase{"GifSharedPalette", ofAnimatedGif, gqSharedPalette},
                                           TEstimateCase{"Jpeg", ofJpeg, 0}, TEstimateCase{"Bmp", ofBmp, 0},
                                           TEstimateCase{"StillGif", ofStillGif, 0}, TEstimateCase{"Tga", ofTga, 0},
                                           TEstimateCase{"TiffLzw", ofTiff, 0}, TEstimateCase{"Pcx", ofPcx, 0},
                                           TEstimateCase{"Png", ofPng, 0}, TEstimateCase{"Ico", ofIco, 0}),
                         [](const auto& info) { return std::string(info.param.Name); });

using SizeEstimate = RunFixture;

// A range hardly longer than the samples is made whole: the estimate is the size written.
TEST_F(SizeEstimate, OfAShortRangeIsTheWrittenSize) {
  Load(EstimateClip());
  for (const int quality : {gqBestQuality, gqSharedPalette}) {
    Settings.ImagesPerSecond = "5";
    Settings.GifQuality = quality;
    SetRange(1, 4);
    TSizeEstimator estimator("");
    const std::optional<TSizeEstimate> estimate = estimator.Estimate(Settings);
    ASSERT_TRUE(estimate) << estimator.LastError();
    EXPECT_TRUE(estimate->Exact);
    fs::remove_all(Results());
    ASSERT_EQ(Run().Outcome, roFinished);
    EXPECT_EQ(estimate->Bytes, BytesIn(Results())) << "quality " << quality;
  }
}

// A still screen, 328 x 184 (the boxes are placed once: FFmpeg 5.1's drawbox does
// not move them), with a key picture every 2 s, which the video encoder sharpens
// again picture by picture after each key picture. Those pictures cost a GIF many
// times what the others cost; sampled like the others, quality 7 came out 15 % low.
TEST_F(SizeEstimate, OfAScreenRecordingWithKeyPicturesIsWithinFifteenPercentOfTheWrittenSize) {
  const std::string clip = MakeClip(
      "-f lavfi -i color=c=0x2b2f36:s=328x184:r=30 -vf "
      "\"drawbox=x=10:y=10:w=300:h=150:c=0xf4f4f4:t=fill,drawgrid=x=14:y=16:w=7:h=11:t=1:c=0x202020@0.8,"
      "drawbox=x=10:y=60:w='mod(t*90,300)':h=12:c=0x1a7f37:t=fill,"
      "drawbox=x='20+mod(t*100,260)':y=100:w=6:h=9:c=black:t=fill\" -t 6 -c:v libx264 -preset medium -crf 23 "
      "-x264-params keyint=60:min-keyint=60:scenecut=0 -pix_fmt yuv420p -an",
      "mp4");
  Load(clip);
  for (const int quality : {gqNetscape216, gqSharedPalette}) {
    Settings.ImagesPerSecond = "10";
    Settings.GifQuality = quality;
    SetRange(0, 6);
    TSizeEstimator estimator("");
    const std::optional<TSizeEstimate> estimate = estimator.Estimate(Settings);
    ASSERT_TRUE(estimate) << estimator.LastError();
    EXPECT_FALSE(estimate->Exact);
    fs::remove_all(Results());
    ASSERT_EQ(Run().Outcome, roFinished);
    const int64_t actual = BytesIn(Results());
    const double error = static_cast<double>(estimate->Bytes - actual) / static_cast<double>(actual);
    EXPECT_LT(std::abs(error), 0.15) << "quality " << quality << ": estimate " << estimate->Bytes << ", written "
                                     << actual;
  }
}

TEST_F(SizeEstimate, OfTheSharedPaletteIsNeverAboveItsSizeLimit) {
  Load(EstimateClip());
  Settings.ImagesPerSecond = "10";
  Settings.GifQuality = gqSharedPalette;
  SetRange(0, 6);
  TSizeEstimator estimator("");
  const std::optional<TSizeEstimate> free = estimator.Estimate(Settings);
  ASSERT_TRUE(free);
  EXPECT_FALSE(free->Limited);

  Settings.GifMaxSize = free->Bytes / 2;
  const std::optional<TSizeEstimate> limited = estimator.Estimate(Settings);
  ASSERT_TRUE(limited);
  EXPECT_TRUE(limited->Limited);
  EXPECT_EQ(limited->Bytes, free->Bytes / 2);

  Settings.GifMaxSize = free->Bytes * 2;
  const std::optional<TSizeEstimate> roomy = estimator.Estimate(Settings);
  ASSERT_TRUE(roomy);
  EXPECT_FALSE(roomy->Limited);
  EXPECT_NEAR(static_cast<double>(roomy->Bytes), static_cast<double>(free->Bytes), 0.02 * free->Bytes);
}

// A stop abandons the estimate and leaves no sample behind.
TEST_F(SizeEstimate, StopsWhenAskedAndLeavesNothingBehind) {
  Load(EstimateClip());
  Settings.ImagesPerSecond = "10";
  SetRange(0, 6);
  std::atomic<int> asked{0};
  TSizeEstimator estimator("");
  EXPECT_FALSE(estimator.Estimate(Settings, [&] { return ++asked > 3; }));
  EXPECT_GT(asked, 3);
  EXPECT_TRUE(estimator.LastError().empty());
  const std::string mine = "clipweaver-estimate-" + std::to_string(getpid()) + "-";
  for (const auto& entry : fs::directory_iterator(fs::temp_directory_path()))
    EXPECT_NE(entry.path().filename().string().rfind(mine, 0), 0U) << entry.path();
  // The next estimate is not hindered by the stopped one.
  EXPECT_TRUE(estimator.Estimate(Settings));
}

TEST(ByteSizeText, NamesSizesInDecimalUnitsWithoutPrintingAThousand) {
  const std::pair<int64_t, const char*> cases[] = {{0, "0 bytes"},      {1, "1 byte"},         {999, "999 bytes"},
                                                   {1000, "1.0 kB"},    {12698, "12.7 kB"},    {115308, "115 kB"},
                                                   {999499, "999 kB"},  {999500, "1.0 MB"},    {3250586, "3.3 MB"},
                                                   {8000000, "8.0 MB"}, {2100000000, "2.1 GB"}};
  for (const auto& [bytes, text] : cases) EXPECT_EQ(ByteSizeText(bytes), text) << bytes;
}

}  // namespace
}  // namespace cw::test
