// Every real-world row through every way clipweaver-cli writes pictures: the
// animated GIF at qualities 0, 2 and 7, the encoder route (quality 1), numbered
// PNG stills and a capture, plus what probe reports. Each must finish, give the
// upright display size, and look like the ffmpeg program's own conversion.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "support/gif_playback.h"
#include "support/png_pixels.h"
#include "support/real_world_clips.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

// Runs once per real-world table row. SetUp gives each test and row its own output folder, the
// clip's path, its stem and the reference pictures. Each test converts or captures, then compares
// the output with those references.
class RealWorldCli : public ::testing::TestWithParam<TRealWorldClip> {
 protected:
  void SetUp() override {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();  // Path/row
    // A TEST_P name has the form "Test/row", so the part before '/' together with the row name and
    // the process id makes the folder unique for each test, row and process.
    Folder = FixtureFolder() / ("realworld_" + std::string(GetParam().Name) + "_" + test.substr(0, test.find('/')) +
                                "_" + std::to_string(getpid()));
    fs::remove_all(Folder);
    Clip = RealWorldClip(GetParam());
    Base = fs::path(Clip).stem().string();
    Expected = ExpectedPictures(GetParam());
  }
  void TearDown() override { fs::remove_all(Folder); }

  // Runs convert over the whole clip, one picture for each of the clip's.
  void Convert(const std::vector<std::string>& options) {
    // Setting --ips to kRealWorldRate yields one output picture per clip picture, so the output
    // lines up index for index with Expected.
    std::vector<std::string> arguments = {
        "convert", Clip, "-o", Folder.string(), "--ips", std::to_string(kRealWorldRate), "-q"};
    arguments.insert(arguments.end(), options.begin(), options.end());
    const TCliRun run = RunCli(arguments);
    // A fatal assertion here only leaves this helper, so callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop the test.
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
  }

  // The GIF must decode, match the row's display size, hold exactly as many frames as Expected,
  // and have each frame's Screen within the bound of its reference.
  void ExpectGifLooksRight(const fs::path& file, double bound) {
    const TPlayedGif gif = PlayGif(file.string());
    ASSERT_TRUE(gif.Ok) << file << ": " << gif.Error;
    ASSERT_EQ(gif.Width, GetParam().DisplayWidth);
    ASSERT_EQ(gif.Height, GetParam().DisplayHeight);
    ASSERT_EQ(gif.Frames.size(), Expected.size());
    for (size_t i = 0; i < Expected.size(); ++i) {
      const double difference = PictureDifference({gif.Width, gif.Height, gif.Frames[i].Screen}, Expected[i]);
      EXPECT_LE(difference, bound) << "frame " << i;
    }
  }

  // A still is checked against the same display size and the true-colour bound, which applies to
  // both PNG stills and captures.
  void ExpectPngLooksRight(const fs::path& file, const TRgbPicture& expected) {
    const TPngPixels png = ReadPngPixels(file.string());
    ASSERT_TRUE(png.Ok) << file << ": " << png.Error;
    ASSERT_EQ(png.Width, GetParam().DisplayWidth);
    ASSERT_EQ(png.Height, GetParam().DisplayHeight);
    EXPECT_LE(PictureDifference({png.Width, png.Height, png.Rgb}, expected), kTrueColourBound) << file;
  }

  fs::path Results() const { return Folder / "OutputPics"; }

  fs::path Folder;
  std::string Clip, Base;
  std::vector<TRgbPicture> Expected;
};

TEST_P(RealWorldCli, ProbeReportsTheDisplaySize) {
  const TCliRun run = RunCli({"probe", Clip});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::string size = "VideoWidth: " + std::to_string(GetParam().DisplayWidth) +
                           "\nVideoHeight: " + std::to_string(GetParam().DisplayHeight) + "\n";
  EXPECT_NE(run.Out.find(size), std::string::npos) << run.Out;
}

TEST_P(RealWorldCli, GifQuality0) {
  ASSERT_NO_FATAL_FAILURE(Convert({"--gif-quality", "0"}));
  ExpectGifLooksRight(Results() / (Base + ".gif"), kGifBound);
}

TEST_P(RealWorldCli, GifQuality2) {
  ASSERT_NO_FATAL_FAILURE(Convert({"--gif-quality", "2"}));
  // Quality 2 is checked against the separate dithered bound instead of kGifBound.
  ExpectGifLooksRight(Results() / (Base + ".gif"), kDitheredGifBound);
}

TEST_P(RealWorldCli, GifQuality7) {
  ASSERT_NO_FATAL_FAILURE(Convert({"--gif-quality", "7"}));
  ExpectGifLooksRight(Results() / (Base + ".gif"), kGifBound);
}

TEST_P(RealWorldCli, EncoderRoute) {
  ASSERT_NO_FATAL_FAILURE(Convert({"--gif-quality", "1"}));
  // This route names its output after the whole file name, e.g. clip.mp4.gif, not after the stem
  // as the other GIF routes do.
  ExpectGifLooksRight(Results() / fs::path(Clip).filename().concat(".gif"), kGifBound);
}

TEST_P(RealWorldCli, PngStills) {
  ASSERT_NO_FATAL_FAILURE(Convert({"--format", "png"}));
  // Stills are numbered from 0 directly after the stem, e.g. clip0.png, and still i is compared
  // with reference picture i.
  for (size_t i = 0; i < Expected.size(); ++i)
    ExpectPngLooksRight(Results() / (Base + std::to_string(i) + ".png"), Expected[i]);
}

TEST_P(RealWorldCli, Capture) {
  // Here -o names a file rather than a folder, so the folder is created first.
  fs::create_directories(Folder);
  const fs::path file = Folder / "shot.png";
  const TCliRun run = RunCli({"capture", Clip, "--at", "0.04", "-o", file.string()});  // the second picture
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  ExpectPngLooksRight(file, Expected[1]);
}

// TRealWorldClipName turns each row into the "/row" part of the test name that SetUp splits on.
INSTANTIATE_TEST_SUITE_P(Table, RealWorldCli, ::testing::ValuesIn(RealWorldClips()), TRealWorldClipName());

}  // namespace
}  // namespace cw::test
