// A few real-world clips through clipweaver-cli under valgrind's memcheck, which
// sees the writes FFmpeg's own code makes (vector converters writing whole blocks
// past a row), where AddressSanitizer sees only our code. Slow: a handful of
// cases, each the cheapest that reaches its path.
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/real_world_clips.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kMemcheckFound = 99;

struct TMemcheckCase {
  const char* Name;
  TRealWorldClip Clip;
  std::vector<std::string> Arguments;  // the command and its options
  const char* Output;                  // given to -o inside the case's folder ("" for the folder)

  friend void PrintTo(const TMemcheckCase& c, std::ostream* out) { *out << c.Name; }
};

const TRealWorldClip& Row(const std::string& name) {
  for (const TRealWorldClip& clip : RealWorldClips())
    if (clip.Name == name) return clip;
  throw std::runtime_error("no row " + name);
}

std::vector<TMemcheckCase> Cases() {
  // A 1080-wide strip: the portrait phone clip's rows at a fraction of its cost.
  const TRealWorldClip strip1080 = {
      "h264_yuv420p_1080x16", "-c:v libx264 -preset ultrafast", "yuv420p", "mp4", 1080, 16, 2, 1080, 16};
  return {
      {"convert_gif_h264_yuv420p_360x240", Row("h264_yuv420p_360x240"), {"convert", "--ips", "25", "-q"}, ""},
      {"convert_png_h264_yuv420p_1080x16", strip1080, {"convert", "--ips", "25", "--format", "png", "-q"}, ""},
      {"encoder_route_hevc_yuv420p10le_320x176_rot270",
       Row("hevc_yuv420p10le_320x176_rot270"),
       {"convert", "--ips", "25", "--gif-quality", "1", "-q"},
       ""},
      {"capture_vp9_yuv420p_200x120_rot180",
       Row("vp9_yuv420p_200x120_rot180"),
       {"capture", "--at", "0.04"},
       "shot.png"},
  };
}

// The text as one shell word.
std::string Quote(const std::string& text) {
  std::string quoted = "'";
  quoted += text;
  quoted += "'";
  return quoted;
}

class Memcheck : public ::testing::TestWithParam<TMemcheckCase> {};

TEST_P(Memcheck, FindsNoInvalidAccess) {
  const std::string valgrind = VALGRIND_PROGRAM;
  if (valgrind.empty() || access(valgrind.c_str(), X_OK) != 0) GTEST_SKIP() << "valgrind is not installed";
  const fs::path folder =
      FixtureFolder() / ("memcheck_" + std::string(GetParam().Name) + "_" + std::to_string(getpid()));
  fs::remove_all(folder);
  fs::create_directories(folder);
  const std::string clip = RealWorldClip(GetParam().Clip);

  std::string command = "LD_PRELOAD=" + Quote(VALGRIND_PRELOAD) + " " + Quote(valgrind) +
                        " -q --error-exitcode=" + std::to_string(kMemcheckFound) + " " +
                        Quote(std::string(CLIPWEAVER_BINARY_DIR) + "/clipweaver-cli");
  for (const std::string& argument : GetParam().Arguments) command += ' ' + Quote(argument);
  command += " -o " + Quote((folder / GetParam().Output).string()) + " " + Quote(clip) + " >/dev/null 2>" +
             Quote((folder / "memcheck.txt").string());
  const int status = std::system(command.c_str());
  std::stringstream report;
  report << std::ifstream(folder / "memcheck.txt").rdbuf();
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << report.str();
  fs::remove_all(folder);
}

INSTANTIATE_TEST_SUITE_P(Valgrind, Memcheck, ::testing::ValuesIn(Cases()),
                         [](const testing::TestParamInfo<TMemcheckCase>& info) { return info.param.Name; });

}  // namespace
}  // namespace cw::test
