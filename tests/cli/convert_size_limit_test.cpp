// clipweaver-cli convert with quality 7's --level and --max-size: the file fits the
// limit and uses most of it, a limit no level meets writes nothing and says what
// would fit, and wrong values or combinations are refused before anything runs.
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "support/clip_fixtures.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

class CliSizeLimit : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder =
        FixtureFolder() / ("cli_size_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                           "_" + std::to_string(getpid()));
    fs::remove_all(Folder);
    // An 8-not-16 width and a moving test pattern: a GIF whose size the level changes a lot.
    Clip = TestPatternClip("25", 2, "mp4", "168x94");
    Gif = Folder / "OutputPics" / (fs::path(Clip).stem().string() + ".gif");
  }
  void TearDown() override { fs::remove_all(Folder); }

  TCliRun Convert(std::vector<std::string> extra) {
    std::vector<std::string> arguments = {"convert",       Clip, "-o", Folder.string(), "--ips", "10",
                                          "--gif-quality", "7",  "-q"};
    arguments.insert(arguments.end(), extra.begin(), extra.end());
    return RunCli(arguments);
  }

  fs::path Folder, Gif;
  std::string Clip;
};

TEST_F(CliSizeLimit, MaxSizeGivesAFileUnderTheLimitWithinTenPercent) {
  ASSERT_EQ(Convert({}).ExitCode, 0);
  const auto full = static_cast<int64_t>(fs::file_size(Gif));
  fs::remove_all(Folder);
  // Given in K (1000 bytes): about 60 % of the best file.
  const int64_t limitK = full * 6 / 10 / 1000;
  const TCliRun run = Convert({"--max-size", std::to_string(limitK) + "K"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const auto bytes = static_cast<int64_t>(fs::file_size(Gif));
  EXPECT_LE(bytes, limitK * 1000);
  EXPECT_GE(bytes, limitK * 900) << "a limit of " << limitK << "K";
}

// The level a limit chose is told, and asking for it again gives a file within the limit.
TEST_F(CliSizeLimit, ALimitTellsTheLevelItChose) {
  ASSERT_EQ(Convert({}).ExitCode, 0);
  const auto limit = static_cast<int64_t>(fs::file_size(Gif)) / 2;
  fs::remove_all(Folder);
  std::vector<std::string> arguments = {"convert",       Clip, "-o", Folder.string(), "--ips", "10",
                                        "--gif-quality", "7",  "--max-size", std::to_string(limit)};
  const TCliRun run = RunCli(arguments);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const std::string told = "Level chosen for the size limit: ";
  const size_t at = run.Err.find(told);
  ASSERT_NE(at, std::string::npos) << run.Err;
  const int level = std::stoi(run.Err.substr(at + told.size()));
  EXPECT_GE(level, 1);
  EXPECT_LT(level, 100);
  fs::remove_all(Folder);
  ASSERT_EQ(Convert({"--level", std::to_string(level)}).ExitCode, 0);
  EXPECT_LE(static_cast<int64_t>(fs::file_size(Gif)), limit) << "level " << level;
}

TEST_F(CliSizeLimit, LowerLevelMakesASmallerFile) {
  ASSERT_EQ(Convert({}).ExitCode, 0);
  const auto full = fs::file_size(Gif);
  fs::remove_all(Folder);
  ASSERT_EQ(Convert({"--level", "20"}).ExitCode, 0);
  EXPECT_LT(fs::file_size(Gif), full * 3 / 4);
}

TEST_F(CliSizeLimit, ALimitNoLevelMeetsWritesNothingAndSaysWhatWouldFit) {
  const TCliRun run = Convert({"--max-size", "3000"});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_FALSE(fs::exists(Gif));
  EXPECT_TRUE(run.Out.empty()) << run.Out;
  EXPECT_NE(run.Err.find("cannot be made within 3.0 kB"), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("output size of about "), std::string::npos) << run.Err;
  EXPECT_NE(run.Err.find("pictures a second"), std::string::npos) << run.Err;
  // No temporary file is left either.
  if (fs::exists(Folder / "OutputPics")) {
    EXPECT_TRUE(fs::is_empty(Folder / "OutputPics"));
  }
}

struct TBadCase {
  std::vector<std::string> Arguments;
  const char* Named;  // the accepted form the message must name
};

TEST_F(CliSizeLimit, BadLevelsAndSizesAreRefusedBeforeAnythingRuns) {
  const std::vector<TBadCase> cases = {
      {{"--gif-quality", "7", "--level", "0"}, "from 1 to 100"},
      {{"--gif-quality", "7", "--level", "101"}, "from 1 to 100"},
      {{"--gif-quality", "7", "--level", "high"}, "from 1 to 100"},
      {{"--gif-quality", "7", "--level", "-3"}, "from 1 to 100"},
      {{"--gif-quality", "7", "--max-size", "0"}, "from 1 byte"},
      {{"--gif-quality", "7", "--max-size", "0.4"}, "from 1 byte"},
      {{"--gif-quality", "7", "--max-size", "-5M"}, "750K or 8M"},
      {{"--gif-quality", "7", "--max-size", "8MB"}, "750K or 8M"},
      {{"--gif-quality", "7", "--max-size", "K"}, "750K or 8M"},
      {{"--gif-quality", "7", "--max-size", "1e6"}, "750K or 8M"},
      {{"--gif-quality", "7", "--max-size", ""}, "750K or 8M"},
      {{"--level", "50"}, "--gif-quality 7"},                                           // the default quality is 0
      {{"--gif-quality", "2", "--max-size", "8M"}, "--gif-quality 7"},                  // another quality
      {{"--max-size", "8M", "--gif-quality", "7", "--format", "png"}, "--format gif"},  // another format
      {{"--format", "still-gif", "--gif-quality", "7", "--level", "9"}, "--format gif"},
  };
  for (const TBadCase& c : cases) {
    std::vector<std::string> arguments = {"convert", Clip, "-o", Folder.string()};
    arguments.insert(arguments.end(), c.Arguments.begin(), c.Arguments.end());
    const TCliRun run = RunCli(arguments);
    const std::string line = c.Arguments[c.Arguments.size() - 2] + " " + c.Arguments.back();
    EXPECT_EQ(run.ExitCode, 2) << line << "\n" << run.Err;
    EXPECT_NE(run.Err.find(c.Named), std::string::npos) << line << "\n" << run.Err;
    EXPECT_TRUE(run.Out.empty()) << line;
  }
  EXPECT_FALSE(fs::exists(Folder));
}

}  // namespace
}  // namespace cw::test
