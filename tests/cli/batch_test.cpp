// clipweaver-cli convert with several videos: each converted with the same
// options, failures reported per video, same-named results never overwritten
// behind the user's back, Ctrl-C stopping every conversion.
#include <filesystem>
#include <fstream>
#include <set>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "support/clip_fixtures.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

class Batch : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string test = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    Folder = FixtureFolder() / ("batch_" + test + "_" + std::to_string(getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  fs::path Results() const { return Folder / "OutputPics"; }

  // A copy of a test clip under `name` in the test's folder.
  std::string Video(const std::string& name, const std::string& size = "64x48") const {
    const fs::path extension = fs::path(name).extension();
    const std::string clip = TestPatternClip("25", 2, extension.string().substr(1), size);
    fs::create_directories((Folder / name).parent_path());
    fs::copy_file(clip, Folder / name, fs::copy_options::overwrite_existing);
    return (Folder / name).string();
  }

  std::set<std::string> ResultFiles() const {
    std::set<std::string> files;
    if (fs::exists(Results()))
      for (const auto& entry : fs::directory_iterator(Results())) files.insert(entry.path().filename().string());
    return files;
  }

  fs::path Folder;
};

std::set<std::string> LineSet(const std::string& text) {
  const std::vector<std::string> lines = Lines(text);
  return {lines.begin(), lines.end()};
}

// The width in a GIF's logical screen descriptor.
int GifWidth(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  unsigned char header[8] = {};
  in.read(reinterpret_cast<char*>(header), sizeof header);
  return header[6] | header[7] << 8;
}

TEST_F(Batch, ConvertsEveryVideoWithTheSameOptions) {
  const std::vector<std::string> videos = {Video("first.mp4"), Video("second.mkv"), Video("third.mov")};
  std::vector<std::string> arguments = {"convert", "-o",     Folder.string(), "--format", "png", "--ips",
                                        "1.5",     "--size", "32x24",         "-j",       "2"};
  arguments.insert(arguments.end(), videos.begin(), videos.end());
  const TCliRun run = RunCli(arguments);
  ASSERT_EQ(run.ExitCode, 0) << run.Err;

  std::set<std::string> expected, printed;
  for (const char* base : {"first", "second", "third"})
    for (const char* number : {"0", "1", "2"}) expected.insert(std::string(base) + number + ".png");
  EXPECT_EQ(ResultFiles(), expected);
  for (const std::string& line : LineSet(run.Out)) printed.insert(fs::path(line).filename().string());
  EXPECT_EQ(printed, expected);
  EXPECT_EQ(run.Err, "Output folder: " + Results().string() + "/\n");
}

// Refused before anything starts (a wrong command line), or reported per video
// while the others are converted.
TEST_F(Batch, BadInputIsRefusedOrReportedPerVideo) {
  const std::string good = Video("good.mp4"), other = Video("other.mkv");
  fs::create_directories(Folder / "a_folder.mp4");
  const std::string text = MakeFile("batch_text.mp4", "not a video\n");
  const struct {
    const char* What;
    std::vector<std::string> Videos;
    std::vector<std::string> Options;
    int ExitCode;
    std::vector<std::string> Messages;
    std::set<std::string> Results;
  } cases[] = {
      {"no jobs", {good, other}, {"-j", "0"}, 2, {"-j: \"0\" is not a whole number from 1"}, {}},
      {"jobs not a number", {good, other}, {"--jobs", "x"}, 2, {"--jobs: \"x\" is not a whole number"}, {}},
      {"jobs for one video", {good}, {"-j", "-3"}, 2, {"-j: \"-3\""}, {}},
      {"a folder, a missing file and a text file among good videos",
       {(Folder / "a_folder.mp4").string(), good, (Folder / "missing.mp4").string(), text, other},
       {"-j", "2"},
       1,
       {(Folder / "a_folder.mp4").string() + ": \"a_folder.mp4\" is a folder, not a video file.",
        (Folder / "missing.mp4").string() + ": The file \"" + (Folder / "missing.mp4").string() + "\" does not exist.",
        text + ": Fail to recognize the video format!", "3 of 5 videos not converted"},
       {"good.gif", "other.gif"}},
      {"after \"--\" an option is one more video",
       {"--", good, "--ips"},
       {},
       1,
       {"--ips: The file \"--ips\" does not exist."},
       {"good.gif"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(Results());
    std::vector<std::string> arguments = {"convert", "-o", Folder.string(), "--ips", "2", "--gif-quality", "6"};
    arguments.insert(arguments.end(), c.Options.begin(), c.Options.end());
    arguments.insert(arguments.end(), c.Videos.begin(), c.Videos.end());
    const TCliRun run = RunCli(arguments);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.What << "\n" << run.Err;
    for (const std::string& message : c.Messages)
      EXPECT_NE(run.Err.find(message), std::string::npos) << c.What << "\n" << run.Err;
    EXPECT_EQ(ResultFiles(), c.Results) << c.What;
    EXPECT_EQ(LineSet(run.Out).size(), c.Results.size()) << c.What;
  }
}

// Two videos named alike in different folders give results of one name: the later
// one meets the earlier one's file and the overwrite rules decide, never a race.
TEST_F(Batch, SameNamedVideosNeverOverwriteEachOtherSilently) {
  const std::string wide = Video("one/clip.mp4", "64x48"), narrow = Video("two/clip.mp4", "40x30");
  const std::string unrelated = Video("clip2.mp4");
  const fs::path gif = Results() / "clip.gif";
  const std::vector<std::string> convert = {"convert", "-o", Folder.string(), "--ips",  "2", "--gif-quality", "6", "-j",
                                            "3",       wide, narrow,          unrelated};

  TCliRun run = RunCli(convert);  // no terminal: existing files are kept
  EXPECT_EQ(run.ExitCode, 1) << run.Err;
  EXPECT_EQ(GifWidth(gif), 64);
  EXPECT_NE(run.Err.find(narrow + ": Stopped: an existing file was not overwritten"), std::string::npos) << run.Err;
  EXPECT_TRUE(fs::exists(Results() / "clip2.gif"));

  std::vector<std::string> replace = convert;
  replace.insert(replace.begin() + 1, {"--overwrite", "all"});
  run = RunCli(replace);
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(GifWidth(gif), 40);  // the later video's, as asked
}

// Questions from the conversions reach the user one at a time through the batch;
// "Replace all" holds for every video after it.
TEST_F(Batch, OverwriteQuestionsAreAskedOneAtATime) {
  const std::vector<std::string> videos = {Video("one/clip.mp4"), Video("two/clip.mp4"), Video("three/clip.mp4")};
  fs::create_directories(Results());
  const struct {
    const char* Answers;
    int Questions;
    int ExitCode;
  } cases[] = {
      {"a\n", 1, 0},        // replace all: the two later videos are not asked
      {"r\nr\nc\n", 3, 1},  // each asked; the last cancels its own conversion
  };
  for (const auto& c : cases) {
    std::ofstream(Results() / "clip.gif") << "old";
    std::vector<std::string> arguments = {"convert",       "-o", Folder.string(), "--ips", "2",
                                          "--gif-quality", "6",  "--overwrite",   "ask"};
    arguments.insert(arguments.end(), videos.begin(), videos.end());
    const TCliRun run = RunCli(arguments, {}, c.Answers);
    EXPECT_EQ(run.ExitCode, c.ExitCode) << c.Answers << run.Err;
    int questions = 0;
    for (size_t at = 0; (at = run.Err.find("already exists. [r]eplace", at)) != std::string::npos; ++at) ++questions;
    EXPECT_EQ(questions, c.Questions) << run.Err;
    EXPECT_EQ(GifWidth(Results() / "clip.gif"), 64);
  }
}

// Ctrl-C and SIGTERM sent to the batch reach every conversion: stills written stay,
// nothing half-written is left, and the exit code is 128 + the signal.
TEST_F(Batch, SignalsStopEveryConversion) {
  const std::vector<std::string> videos = {Video("a.mp4"), Video("b.mp4"), Video("c.mp4")};
  for (const auto& [signal, code] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    fs::remove_all(Results());
    std::vector<std::string> arguments = {"convert", "-o",        Folder.string(), "--format", "bmp", "--ips", "25",
                                          "--size",  "1600x1200", "--filter",      "smooth",   "-j",  "3"};
    arguments.insert(arguments.end(), videos.begin(), videos.end());
    const TCliRun run = RunCli(arguments, {{}, 1, signal});
    EXPECT_EQ(run.ExitCode, code) << run.Err;
    EXPECT_EQ(run.Err.find("Output folder:"), std::string::npos) << run.Err;
    const size_t written = Lines(run.Out).size();
    EXPECT_GE(written, 1u);
    EXPECT_LT(written, 150u);
    std::set<std::string> printed;
    for (const std::string& line : Lines(run.Out)) printed.insert(fs::path(line).filename().string());
    EXPECT_EQ(ResultFiles(), printed);  // no temporary or half-written file
  }
}

}  // namespace
}  // namespace cw::test
