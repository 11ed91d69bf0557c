// The command line's conventions: --version, help, COMMAND --help, and probe's
// JSON for scripts.
#include <cstdio>
#include <filesystem>
#include <fstream>

#include <gtest/gtest.h>

#include "cli_runner.h"
#include "support/clip_fixtures.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

// What a shell command prints on stdout.
std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (!pipe) return text;
  char buffer[4096];
  size_t got;
  while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) text.append(buffer, got);
  pclose(pipe);
  return text;
}

// Asked for, usage and version go to stdout and the exit code is 0.
TEST(Conventions, VersionAndHelpOnStdout) {
  const struct {
    std::vector<std::string> Arguments;
    const char* Start;
  } cases[] = {
      {{"--version"}, "clipweaver-cli " CLIPWEAVER_VERSION "\n"},
      {{"--help"}, "usage: clipweaver-cli COMMAND"},
      {{"help"}, "usage: clipweaver-cli COMMAND"},
      {{"help", "convert"}, "usage: clipweaver-cli convert VIDEO... [options]"},
      {{"convert", "--help"}, "usage: clipweaver-cli convert VIDEO... [options]"},
      {{"convert", "clip.mp4", "--ips", "2", "-h"}, "usage: clipweaver-cli convert"},
      {{"capture", "--help"}, "usage: clipweaver-cli capture"},
      {{"probe", "--help"}, "usage: clipweaver-cli probe"},
  };
  for (const auto& c : cases) {
    const TCliRun run = RunCli(c.Arguments);
    EXPECT_EQ(run.ExitCode, 0) << c.Arguments[0] << "\n" << run.Err;
    EXPECT_EQ(run.Out.rfind(c.Start, 0), 0u) << run.Out;
    EXPECT_EQ(run.Err, "");
  }
  // Mistakes keep their usage on stderr.
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"help", "nonsense"}, std::vector<std::string>{"help", "probe", "convert"}}) {
    const TCliRun run = RunCli(arguments);
    EXPECT_EQ(run.ExitCode, 2);
    EXPECT_EQ(run.Out, "");
    EXPECT_NE(run.Err.find("usage: clipweaver-cli COMMAND"), std::string::npos) << run.Err;
  }
}

// Both programs carry the one version number of the build.
TEST(Conventions, DesktopProgramHasTheSameVersion) {
  const fs::path desktop = fs::path(CLIPWEAVER_BINARY_DIR) / "clipweaver";
  if (!fs::exists(desktop)) GTEST_SKIP() << "built without the desktop program";
  EXPECT_EQ(Output("QT_QPA_PLATFORM=offscreen '" + desktop.string() + "' --version"),
            "Clipweaver " CLIPWEAVER_VERSION "\n");
}

// A real JSON parser reads probe --json: numbers are numbers, and a file name with
// quotes, a backslash, a tab and non-ASCII letters comes back as it was.
TEST(Conventions, ProbeJsonIsParsedByAJsonParser) {
  const fs::path folder = FixtureFolder() / ("json_" + std::to_string(getpid()));
  fs::create_directories(folder);
  const fs::path video = folder / "a \"quoted\" \\ back\tslash \xc3\xa9t\xc3\xa9.mp4";
  fs::copy_file(std::string(CLIPWEAVER_SOURCE_DIR) + "/assets/sample.mp4", video);
  const TCliRun run = RunCli({"probe", "--json", video.string()});
  ASSERT_EQ(run.ExitCode, 0) << run.Err;
  std::ofstream(folder / "probe.json") << run.Out;
  std::ofstream(folder / "name.txt", std::ios::binary) << video.string();

  const std::string check =
      "import json, sys\n"
      "facts = json.load(open(sys.argv[1], encoding='utf-8'))\n"
      "name = open(sys.argv[2], encoding='utf-8').read()\n"
      "numbers = [k for k, v in facts.items() if type(v) is int]\n"
      "print(facts['Video'] == name, facts['VideoWidth'] * facts['VideoHeight'], facts['VideoDuration'],\n"
      "      facts['OutputFrameCount'], repr(facts['EndPoint']), repr(facts['OriginalInfo']), len(numbers))\n";
  std::ofstream(folder / "check.py") << check;
  const std::string printed = Output("/usr/bin/python3 '" + (folder / "check.py").string() + "' '" +
                                     (folder / "probe.json").string() + "' '" + (folder / "name.txt").string() + "'");
  fs::remove_all(folder);
  EXPECT_EQ(printed, "True 230400 5000000 5 '00:00:05' '00:00:05 / 640 x 360 / 25 FPS' 7\n") << run.Out;
}

}  // namespace
}  // namespace cw::test
