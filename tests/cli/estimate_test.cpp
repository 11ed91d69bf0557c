// clipweaver-cli convert --estimate: the expected size printed, nothing written.
#include <unistd.h>

#include <filesystem>
#include <string>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "support/clip_fixtures.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

class CliEstimate : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = FixtureFolder() /
             ("cli_estimate_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) + "_" +
              std::to_string(getpid()));
    fs::remove_all(Folder);
    Clip = TestPatternClip("25", 2, "mp4", "88x50");
  }
  void TearDown() override { fs::remove_all(Folder); }

  fs::path Folder;
  std::string Clip;
};

// The bytes a line "Expected size: 3.2 MB (3245678 bytes)" names, or -1.
long long EstimatedBytes(const std::string& line) {
  // "Expected size: 3.2 MB (3245678 bytes)"; -1 for a line of another form.
  const std::string lead = "Expected size: ";
  const size_t at = line.find(lead);
  if (at == std::string::npos) return -1;
  const size_t open = line.find(" (", at);
  const size_t close = open == std::string::npos ? open : line.find(" bytes)", open);
  if (close == std::string::npos) return -1;
  const std::string shown = line.substr(at + lead.size(), open - at - lead.size());
  const size_t space = shown.find(' ');
  if (space == std::string::npos || shown.find_first_not_of("0123456789.,") != space) return -1;
  const std::string unit = shown.substr(space + 1);
  if (unit != "bytes" && unit != "kB" && unit != "MB" && unit != "GB") return -1;
  const std::string digits = line.substr(open + 2, close - open - 2);
  if (digits.empty() || digits.find_first_not_of("0123456789") != std::string::npos) return -1;
  return std::stoll(digits);
}

// A short range is made whole: the estimate is the size the run then writes.
TEST_F(CliEstimate, PrintsTheSizeTheRunWritesAndWritesNothing) {
  const std::vector<std::string> options = {"-o", Folder.string(), "--ips", "5", "--gif-quality", "7"};
  std::vector<std::string> estimate = {"convert", Clip, "--estimate"};
  estimate.insert(estimate.end(), options.begin(), options.end());
  // Its own temporary folder, to see that the samples are cleared away.
  const fs::path temporary = Folder.string() + "-tmp";
  fs::create_directories(temporary);
  const TCliRun told = RunCli(estimate, {{{"TMPDIR", temporary.string()}}});
  ASSERT_EQ(told.ExitCode, 0) << told.Err;
  EXPECT_TRUE(told.Err.empty()) << told.Err;
  ASSERT_EQ(Lines(told.Out).size(), 1U) << told.Out;
  const long long bytes = EstimatedBytes(told.Out);
  ASSERT_GT(bytes, 0) << told.Out;
  EXPECT_FALSE(fs::exists(Folder)) << "the output folder was made";
  EXPECT_TRUE(fs::is_empty(temporary)) << "samples left behind";
  fs::remove_all(temporary);

  std::vector<std::string> convert = {"convert", Clip, "-q"};
  convert.insert(convert.end(), options.begin(), options.end());
  ASSERT_EQ(RunCli(convert).ExitCode, 0);
  EXPECT_EQ(static_cast<long long>(fs::file_size(Folder / "OutputPics" / (fs::path(Clip).stem().string() + ".gif"))),
            bytes);
}

// Each video's estimate on a line of its own after its name; one that cannot be
// loaded is told and fails the exit code, the others are still estimated.
TEST_F(CliEstimate, EstimatesEachOfSeveralVideos) {
  const std::string missing = (Folder / "missing.mp4").string();
  const std::string other = TestPatternClip("25", 1, "mkv", "88x50");
  const TCliRun told = RunCli({"convert", Clip, missing, other, "--format", "png", "--estimate"});
  EXPECT_EQ(told.ExitCode, 1);
  const std::vector<std::string> lines = Lines(told.Out);
  ASSERT_EQ(lines.size(), 2U) << told.Out;
  EXPECT_EQ(lines[0].rfind(Clip + ": Expected size: ", 0), 0U) << lines[0];
  EXPECT_EQ(lines[1].rfind(other + ": Expected size: ", 0), 0U) << lines[1];
  EXPECT_GT(EstimatedBytes(lines[0]), EstimatedBytes(lines[1]));  // 2 s against 1 s of pictures
  EXPECT_NE(told.Err.find("missing.mp4\" does not exist."), std::string::npos) << told.Err;
}

}  // namespace
}  // namespace cw::test
