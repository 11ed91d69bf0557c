// The encoder route's GIF made from the estimator's own pictures against the GIF
// the route writes for the same range.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "convert/encoder_route.h"
#include "convert/route_sample.h"
#include "convert/sample_stretches.h"
#include "run_fixture.h"

namespace cw::test {
namespace {

// A GIF's logical screen: width and height.
std::pair<int, int> GifScreen(const std::string& bytes) {
  if (bytes.size() < 10) return {0, 0};
  const auto at = [&](size_t i) { return static_cast<uint8_t>(bytes[i]); };
  return {at(6) | at(7) << 8, at(8) | at(9) << 8};
}

struct TRouteCase {
  const char* Name;
  int Rotation;        // the container's rotate tag
  const char* Effect;  // applied by the route's hook
  bool UserSize;
};
void PrintTo(const TRouteCase& c, std::ostream* out) { *out << c.Name; }

class RouteSample : public RunFixture, public ::testing::WithParamInterface<TRouteCase> {};

// 104 x 168 (a width of 8 but not 16, portrait), 25 pictures a second; 1.2 s from
// 0.4 s at 10 a second: 12 pictures.
TEST_P(RouteSample, IsTheRoutesPictureSizeAndWithinFivePercentOfItsBytes) {
  const TRouteCase& c = GetParam();
  std::string clip =
      MakeClip("-f lavfi -i testsrc2=s=104x168:r=25 -t 2 -c:v libx264 -preset ultrafast -pix_fmt yuv420p -an", "mp4");
  if (c.Rotation != 0)
    clip = MakeClip("-i '" + clip + "' -c copy -metadata:s:v:0 rotate=" + std::to_string(c.Rotation), "mp4");
  // Loading sets the size and range afresh.
  const auto load = [&] {
    Load(clip);
    Settings.OutputFormat = ofAnimatedGif;
    Settings.GifQuality = gqWindows256;
    Settings.ImagesPerSecond = "10";
    Settings.Effect = c.Effect;
    if (c.UserSize) {
      Settings.SizeMode = smUserDefined;
      Settings.OutputWidth = "72";
      Settings.OutputHeight = "50";
    }
    SetRange(0.4, 1.6);
  };
  load();
  ASSERT_EQ(Run().Outcome, roFinished);
  const std::string written = ReadBytes(EncoderResultPath(Settings));
  ASSERT_FALSE(written.empty());

  load();
  ConversionSettings sample = Settings;
  sample.OutputFolder = (Folder / "sample").string();
  ASSERT_TRUE(
      ReachPicture(Decoder, State, Host, Flags, sample.StartTime, sample.FrameStep(), Decoder.KeyPictureTimes()));
  const TRunReport report = MakeRouteSample(Decoder, State, sample, 12, Host, Flags);
  ASSERT_EQ(report.Outcome, roFinished) << report.LastError;
  EXPECT_EQ(report.Written, 12);
  const std::string made = ReadBytes(EncoderResultPath(sample));
  EXPECT_EQ(GifScreen(made), GifScreen(written));
  const double error = (static_cast<double>(made.size()) - static_cast<double>(written.size())) / written.size();
  EXPECT_LT(std::abs(error), 0.05) << "made " << made.size() << ", the route wrote " << written.size();
}

INSTANTIATE_TEST_SUITE_P(Shapes, RouteSample,
                         ::testing::Values(TRouteCase{"Portrait", 0, "None", false},
                                           TRouteCase{"RotatedAQuarterTurn", 90, "None", false},
                                           TRouteCase{"WithAnEffect", 0, "Emboss", false},
                                           TRouteCase{"AtAUserSize", 90, "None", true}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace cw::test
