/*
 * Runs the built clipweaver-cli binary through the shell and checks its probe command: the exact
 * report for the bundled sample clip, the output frame count for several --ips values, the errors
 * for inputs that are not videos, and the usage text for malformed command lines. Quote makes each
 * argument one literal shell word. RunCli builds the command line, sends stderr to a per-process
 * file, reads stdout from the pipe until end of file, and only then calls pclose and reads and
 * deletes the stderr file.
 */
#include <sys/wait.h>

#include <cstdio>
#include <fstream>
#include <sstream>

#include <gtest/gtest.h>

#include "support/clip_fixtures.h"

namespace {

struct TRun {
  int ExitCode = -1;
  std::string Out;
  std::string Err;
};

// Wraps the argument in single quotes so the shell expands nothing; an embedded quote becomes '\''
// (close, escaped quote, reopen), so it's turns into 'it'\''s'.
std::string Quote(const std::string& argument) {
  std::string quoted = "'";
  for (const char c : argument) {
    if (c == '\'') quoted.append("'\\''");
    else quoted.push_back(c);
  }
  quoted.push_back('\'');
  return quoted;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// Runs clipweaver-cli with the arguments, capturing both outputs.
TRun RunCli(const std::vector<std::string>& arguments) {
  std::string command = Quote(std::string(CLIPWEAVER_BINARY_DIR) + "/clipweaver-cli");
  for (const std::string& argument : arguments) command.append(" ").append(Quote(argument));
  // The process id keeps test processes running at once from sharing one stderr file; calls within
  // one process run one after another and reuse the same name.
  const std::string errFile = (cw::test::FixtureFolder() / ("cli_stderr_" + std::to_string(getpid()))).string();
  command.append(" 2>").append(Quote(errFile));
  TRun run;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return run;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) run.Out.append(buffer, got);
  const int status = pclose(pipe);
  // ExitCode stays -1 if popen failed or the child was ended by a signal.
  run.ExitCode = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.Err = ReadFile(errFile);
  std::remove(errFile.c_str());
  return run;
}

}  // namespace

TEST(Probe, PrintsTheFactsOfTheSampleClip) {
  const TRun run = RunCli({"probe", std::string(CLIPWEAVER_SOURCE_DIR) + "/assets/sample.mp4"});
  EXPECT_EQ(run.ExitCode, 0) << run.Err;
  EXPECT_EQ(run.Out,
            "Original Info: 00:00:05 / 640 x 360 / 25 FPS\n"
            "VideoDuration: 5000000\n"
            "FrameRate: 25\n"
            "TotalFrames: 125\n"
            "FrameDuration: 40000\n"
            "VideoWidth: 640\n"
            "VideoHeight: 360\n"
            "OutputFrameCount: 5\n"
            "End point: 00:00:05\n");
  EXPECT_EQ(run.Err, "");
}

TEST(Probe, CountsOutputFramesWithTheGivenRate) {
  const std::string clip = cw::test::TestPatternClip("30000/1001", 2, "mkv");
  const struct {
    const char* Ips;
    const char* Line;
  } cases[] = {{"2.5", "OutputFrameCount: 5\n"},  // the clip lasts 2.002 s
               {"0.2", "OutputFrameCount: 0\n"},
               {"junk", "OutputFrameCount: 2\n"},  // unparsable counts as 1
               {"10", "OutputFrameCount: 20\n"}};
  for (const auto& c : cases) {
    const TRun run = RunCli({"probe", clip, "--ips", c.Ips});
    ASSERT_EQ(run.ExitCode, 0) << run.Err;
    // The reported frame rate is 29 in every case, whatever --ips asks for.
    EXPECT_NE(run.Out.find("FrameRate: 29\n"), std::string::npos) << run.Out;
    EXPECT_NE(run.Out.find(c.Line), std::string::npos) << c.Ips << "\n" << run.Out;
  }
}

TEST(Probe, RefusesWhatIsNotAVideo) {
  // Every bad input must exit with code 1, print exactly one error line on stderr, and print
  // nothing on stdout.
  for (const cw::test::TBadInput& input : cw::test::BadInputs()) {
    const TRun run = RunCli({"probe", input.Path});
    EXPECT_EQ(run.ExitCode, 1) << input.What;
    // A missing file is named as missing, not as a format the program does not know.
    const std::string expected = input.What == std::string("missing file")
                                     ? "The file \"" + input.Path + "\" does not exist.\n"
                                     : std::string("Fail to recognize the video format!\n");
    EXPECT_EQ(run.Err, expected) << input.What;
    EXPECT_EQ(run.Out, "") << input.What;
  }
}

TEST(Probe, WrongCommandLinesPrintTheUsage) {
  // Covers no command, no file, --ips with no value, two files, an unknown option, a negative
  // rate, a second file after "--", and an unknown command; each must exit with code 2 and print
  // the usage.
  const std::vector<std::vector<std::string>> cases = {{},
                                                       {"probe"},
                                                       {"probe", "a.mp4", "--ips"},
                                                       {"probe", "a.mp4", "b.mp4"},
                                                       {"probe", "a.mp4", "--fast"},
                                                       {"probe", "a.mp4", "--ips", "-5"},
                                                       {"probe", "--", "a.mp4", "b.mp4"},
                                                       {"convert-everything"}};
  for (const auto& arguments : cases) {
    const TRun run = RunCli(arguments);
    EXPECT_EQ(run.ExitCode, 2) << testing::PrintToString(arguments);
    EXPECT_NE(run.Err.find("usage: clipweaver-cli"), std::string::npos) << run.Err;
    EXPECT_EQ(run.Out, "");
  }
}
