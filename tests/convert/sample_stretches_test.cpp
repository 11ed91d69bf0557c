// Stretches of a work range converted one after another: reached by decoding on
// where no key picture lies between, they still hold the pictures a run of the
// whole range takes.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/result_names.h"
#include "convert/sample_stretches.h"
#include "run_fixture.h"

namespace cw::test {
namespace {

// --- When decoding on beats a seek -----------------------------------------------------

TEST(DecodingOn, IsChosenOnlyWhenNoKeyPictureLiesBetweenTheHeldPictureAndTheTarget) {
  const auto held = [](int64_t pts) { return TFrameInfo{.PTS = pts, .Ready = true, .HasPTS = true}; };
  const std::vector<int64_t> keys = {0, 2000000, 8000000};
  const struct {
    const char* Name;
    TFrameInfo Held;
    int64_t Target;
    std::vector<int64_t> Keys;
    bool DecodeOn;
  } cases[] = {
      {"no key picture between", held(2500000), 7000000, keys, true},
      {"the key picture is the held one", held(2000000), 3000000, keys, true},
      {"a key picture between", held(1000000), 3000000, keys, false},
      {"the key picture is the target", held(7000000), 8000000, keys, false},
      {"no index", held(1000000), 1500000, {}, false},
      {"the held picture is the target", held(3000000), 3000000, keys, false},
      {"the held picture lies past the target", held(5000000), 3000000, keys, false},
      {"no picture held", TFrameInfo{}, 3000000, keys, false},
      {"the held picture has no stamp", TFrameInfo{.Ready = true}, 3000000, keys, false},
      {"the index starts after the target", held(1000000), 3000000, {5000000}, true},
  };
  for (const auto& c : cases) EXPECT_EQ(DecodingOnIsCheaper(c.Held, c.Target, c.Keys), c.DecodeOn) << c.Name;
}

// --- The pictures the stretches take ---------------------------------------------------

// 88 x 50 (a width of 8, not 16) at 25 pictures a second, every picture different
// from every other; B-pictures no other picture refers to, so the decoder can
// leave pictures out on the way.
std::string UniqueClip(const std::string& keyInterval) {
  return MakeClip(
      "-f lavfi -i nullsrc=s=88x50:r=25 -vf \"format=yuv420p,geq=lum='mod(3*N+X,256)':cb='128+N/4':cr=128\" -t 6 "
      "-c:v libx264 -preset veryfast -bf 3 -x264-params keyint=" +
          keyInterval + ":min-keyint=" + keyInterval + ":scenecut=0:b-pyramid=none -pix_fmt yuv420p -an",
      "mp4");
}

// The pixels of the `count` BMP stills a run with `settings` wrote into `folder`.
std::vector<std::vector<uint8_t>> PicturesIn(ConversionSettings settings, const fs::path& folder, int count) {
  settings.OutputFolder = folder.string();
  std::vector<std::vector<uint8_t>> pictures;
  for (int j = 0; j < count; ++j) pictures.push_back(BmpPixels(ResultFileName(settings, j, count)));
  return pictures;
}

struct TStretchCase {
  const char* Name;
  const char* KeyInterval;  // pictures from one key picture to the next
  const char* Rate;
  double Start, End;
  std::vector<TSampleWindow> Plan;
};
void PrintTo(const TStretchCase& c, std::ostream* out) { *out << c.Name; }

class StretchPictures : public RunFixture, public ::testing::WithParamInterface<TStretchCase> {};

TEST_P(StretchPictures, AreThePicturesAWholeRunTakesAtThoseTimes) {
  const TStretchCase& c = GetParam();
  const std::string clip = UniqueClip(c.KeyInterval);
  Load(clip);
  Settings.OutputFormat = ofBmp;
  Settings.ImagesPerSecond = c.Rate;
  SetRange(c.Start, c.End);
  const TRunReport whole = Run();
  ASSERT_EQ(whole.Outcome, roFinished) << whole.LastError;
  const auto wholePictures = PicturesIn(Settings, Folder, whole.OutputFrameCount);
  ASSERT_EQ(c.Plan.back().First + c.Plan.back().Count, whole.OutputFrameCount);

  // Loaded afresh, as the estimator's own decoder is.
  Load(clip);
  SetRange(c.Start, c.End);
  const std::vector<TRunReport> reports =
      ConvertStretches(Decoder, Encoder, State, Settings, c.Plan, Folder / "stretches", Host, Flags);
  ASSERT_EQ(reports.size(), c.Plan.size());
  for (size_t w = 0; w < c.Plan.size(); ++w) {
    ASSERT_EQ(reports[w].Outcome, roFinished) << reports[w].LastError;
    ASSERT_EQ(reports[w].Written, c.Plan[w].Count) << "stretch " << w;
    const auto taken = PicturesIn(Settings, Folder / "stretches" / std::to_string(w), c.Plan[w].Count);
    for (int k = 0; k < c.Plan[w].Count; ++k) {
      ASSERT_FALSE(taken[k].empty()) << "stretch " << w << ", picture " << k;
      EXPECT_EQ(taken[k], wholePictures[c.Plan[w].First + k]) << "stretch " << w << ", picture " << k;
    }
  }
}

// 2 s at 10 per second from 0.3 s: 20 pictures (a key picture only at 0, or every
// 0.4 s); at 7 per second from 0.52 s to 5.9 s: 38; at 5 per second from 0.2 s: 20.
INSTANTIATE_TEST_SUITE_P(
    KeyPictures, StretchPictures,
    ::testing::Values(
        TStretchCase{"OneKeyPictureAtTenPerSecond", "1000", "10", 0.3, 2.3, {{0, 4}, {7, 4}, {16, 4}}},
        TStretchCase{"OneKeyPictureAtSevenPerSecond", "1000", "7", 0.52, 5.9, {{0, 3}, {11, 1}, {12, 5}, {35, 3}}},
        TStretchCase{"KeyPicturesBetweenTheStretches", "10", "10", 0.3, 2.3, {{0, 4}, {7, 4}, {16, 4}}},
        // A run ends on the next stretch's first picture (5 a second from 25).
        TStretchCase{"StretchesOneAfterAnother", "1000", "5", 0.2, 4.2, {{0, 4}, {4, 4}, {8, 3}, {16, 4}}},
        TStretchCase{"OneStretchOfTheWholeRange", "1000", "7", 0.52, 5.9, {{0, 38}}}),
    [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace cw::test
