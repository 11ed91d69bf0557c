// clipweaver-cli convert and capture as a user runs them: files, what is printed
// where, and the exit codes.
#include <filesystem>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "support/clip_fixtures.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

class Cli : public ::testing::Test {
 protected:
  void SetUp() override {
    Folder = FixtureFolder() / ("cli_" + std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()) +
                                "_" + std::to_string(getpid()));
    fs::remove_all(Folder);
    Clip = TestPatternClip("25", 2, "mp4");
    Base = fs::path(Clip).stem().string();
  }
  void TearDown() override { fs::remove_all(Folder); }
  fs::path Results() const { return Folder / "OutputPics"; }

  fs::path Folder;
  std::string Clip, Base;
};

std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

TEST_F(Cli, ConvertPrintsEachWrittenFileOnStdout) {
  const TCliRun run = RunCli({"convert", Clip, "-o", Folder.string(), "--format", "png", "--ips", "2.5", "--start",
                              "0.4", "--end", "00:00:01.6", "--size", "32x24", "--effect", "Black/White"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  std::vector<std::string> expected;
  for (int j = 0; j < 3; ++j) expected.push_back((Results() / (Base + std::to_string(j) + ".png")).string());
  EXPECT_EQ(Lines(run.Out), expected);
  for (const std::string& file : expected) EXPECT_TRUE(fs::exists(file));
  EXPECT_NE(run.Err.find("Output folder: " + Results().string()), std::string::npos) << run.Err;
}

TEST_F(Cli, ConvertToAnimatedGifInTheDocumentsFolderByDefault) {
  fs::create_directories(Folder);
  const TCliRun run =
      RunCli({"convert", Clip, "--ips", "4", "--gif-quality", "2", "--delay", "0.2", "-q"},
             {{{"XDG_DOCUMENTS_DIR", Folder.string()}}});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  const fs::path gif = Results() / (Base + ".gif");
  EXPECT_EQ(Lines(run.Out), std::vector<std::string>{gif.string()});
  EXPECT_EQ(ReadBytes(gif).substr(0, 6), "GIF89a");
  EXPECT_TRUE(run.Err.empty()) << run.Err;  // quiet
}

TEST_F(Cli, UsageErrorsExitWith2) {
  const std::vector<std::vector<std::string>> cases = {
      {"convert"},
      {"convert", Clip, "--bogus"},
      {"convert", Clip, "--size", "64"},
      {"convert", Clip, "--effect", "Sepia"},
      {"convert", Clip, "--gif-quality", "8"},
      {"convert", Clip, "--ips", "0"},
      {"convert", Clip, "--ips", "-5"},
      {"convert", Clip, "--start", "1:75"},
      {"convert", Clip, "--start", "1.5", "--end", "1"},
      {"convert", Clip, "--format", "webp"},
      {"capture", Clip, "--at", "1"},
      {"nonsense"},
  };
  for (const auto& arguments : cases) {
    const TCliRun run = RunCli(arguments);
    EXPECT_EQ(run.ExitCode, 2) << arguments.back() << "\n" << run.Err;
    EXPECT_TRUE(run.Out.empty());
    EXPECT_FALSE(run.Err.empty());
  }
  EXPECT_FALSE(fs::exists(Folder));
}

// A video whose name starts with "-" is named after "--", which ends the options.
TEST_F(Cli, DoubleDashEndsTheOptions) {
  fs::create_directories(Folder);
  const fs::path dashed = Folder / "-dashed.mp4";
  fs::copy_file(Clip, dashed);
  const TCliRun bare = RunCli({"convert", "-o", Folder.string(), "-dashed.mp4", "-q"});
  EXPECT_EQ(bare.ExitCode, 2);
  const std::string cwd = fs::current_path().string();
  fs::current_path(Folder);
  const TCliRun convert = RunCli({"convert", "-o", Folder.string(), "--format", "png", "--ips", "1", "-q", "--",
                                  "-dashed.mp4"});
  const TCliRun probe = RunCli({"probe", "--", "-dashed.mp4"});
  fs::current_path(cwd);
  EXPECT_EQ(convert.ExitCode, 0) << convert.Err;
  EXPECT_EQ(Lines(convert.Out).size(), 2u) << convert.Out;
  EXPECT_EQ(probe.ExitCode, 0) << probe.Err;
  EXPECT_NE(probe.Out.find("VideoWidth:"), std::string::npos);
}

TEST_F(Cli, AFileThatIsNoVideoExitsWith1) {
  const TCliRun run = RunCli({"convert", MakeFile("not_a_video.mp4", "text"), "-o", Folder.string()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_NE(run.Err.find("Fail to recognize the video format!"), std::string::npos) << run.Err;
}

// Without a terminal nobody can be asked: existing files stop the run unless
// --overwrite says otherwise.
TEST_F(Cli, ExistingFilesFollowTheOverwritePolicy) {
  fs::create_directories(Results());
  const fs::path gif = Results() / (Base + ".gif");
  std::ofstream(gif) << "old";
  const std::vector<std::string> convert = {"convert", Clip, "-o", Folder.string(), "--ips", "2", "--gif-quality", "6"};
  const auto with = [&](const std::string& policy) {
    std::vector<std::string> arguments = convert;
    if (!policy.empty()) arguments.insert(arguments.end(), {"--overwrite", policy});
    return RunCli(arguments);
  };

  TCliRun run = with("");
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_EQ(ReadBytes(gif), "old");
  run = with("skip");  // nothing asked for was written: a refusal, said on stderr
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_TRUE(run.Out.empty());
  EXPECT_NE(run.Err.find("not overwritten"), std::string::npos) << run.Err;
  EXPECT_EQ(ReadBytes(gif), "old");
  run = with("all");
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(ReadBytes(gif).substr(0, 6), "GIF89a");
}

// Ctrl-C and SIGTERM cancel like the Cancel button: the stills written stay, no
// temporary file is left, and the exit code is 128 + the signal.
TEST_F(Cli, SignalsCancelAndKeepTheStillsWritten) {
  for (const auto& [signal, code] : {std::pair{SIGINT, 130}, std::pair{SIGTERM, 143}}) {
    fs::remove_all(Folder);
    const TCliRun run = RunCli({"convert", Clip, "-o", Folder.string(), "--format", "bmp", "--ips", "25", "--size",
                                "1600x1200", "--filter", "smooth"},
                               {{}, 1, signal});
    EXPECT_EQ(run.ExitCode, code) << run.Err;
    EXPECT_EQ(run.Err.find("Output folder:"), std::string::npos) << run.Err;
    const size_t written = Lines(run.Out).size();
    EXPECT_GE(written, 1u);
    EXPECT_LT(written, 50u);
    size_t files = 0;
    for (const auto& entry : fs::directory_iterator(Results())) {
      files += entry.is_regular_file();
      EXPECT_EQ(entry.path().extension(), ".bmp") << entry.path();
    }
    EXPECT_EQ(files, written);
  }
}

TEST_F(Cli, CaptureWritesThePictureAtTheTime) {
  fs::create_directories(Folder);
  const fs::path file = Folder / "shot.png";
  TCliRun run = RunCli({"capture", Clip, "--at", "1.5", "-o", file.string(), "--size", "40x30"});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(Lines(run.Out), std::vector<std::string>{file.string()});
  EXPECT_EQ(ReadBytes(file).substr(1, 3), "PNG");

  run = RunCli({"capture", Clip, "--at", "1", "-o", file.string()});  // exists: not replaced without a terminal
  EXPECT_EQ(run.ExitCode, 1);
  run = RunCli({"capture", Clip, "--at", "1", "-o", (Folder / "shot.xyz").string()});
  EXPECT_EQ(run.ExitCode, 1);
  EXPECT_FALSE(fs::exists(Folder / "shot.xyz"));
}

// A write the system refuses is reported with the system's reason, on every
// route, and leaves neither a result nor a temporary file. The file size limit
// stands in for a full disk: writes past it fail with EFBIG ("File too large").
TEST_F(Cli, RefusedWritesSayWhy) {
  const struct { const char* name; std::vector<std::string> options; } cases[] = {
      {"gif", {"--gif-quality", "2"}},
      {"encoder route", {"--gif-quality", "1"}},
      {"stills", {"--format", "png"}},
  };
  for (const auto& c : cases) {
    fs::remove_all(Folder);
    fs::create_directories(Results());
    const fs::path err = Folder / "stderr.txt";
    std::string command = "trap '' XFSZ; ulimit -f 2; exec '" + std::string(CLIPWEAVER_BINARY_DIR) +
                          "/clipweaver-cli' convert '" + Clip + "' -o '" + Folder.string() +
                          "' --ips 5 --size 640x480 -q";
    for (const std::string& option : c.options) command += " " + option;
    const int status = std::system(("sh -c \"" + command + "\" >/dev/null 2>'" + err.string() + "'").c_str());
    EXPECT_EQ(WEXITSTATUS(status), 1) << c.name;
    const std::string message = ReadBytes(err);
    EXPECT_NE(message.find("File too large"), std::string::npos) << c.name << ": " << message;
    for (const auto& entry : fs::directory_iterator(Results())) ADD_FAILURE() << c.name << " left " << entry.path();
  }
}

}  // namespace
}  // namespace cw::test
