// Video fixtures for the tests, made with the ffmpeg program from lavfi sources.
//
// Each clip is made once and kept under the build folder (test_fixtures/), named
// after a hash of the command that makes it, so that the many test processes
// CTest starts share it and a changed command makes a new one. Clips are written
// to a temporary name and renamed, so parallel test processes never see half a file.
#pragma once

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace cw::test {

inline std::filesystem::path FixtureFolder() {
  const std::filesystem::path folder = std::filesystem::path(CLIPWEAVER_BINARY_DIR) / "test_fixtures";
  std::filesystem::create_directories(folder);
  return folder;
}

// The clip that `ffmpeg -y <arguments> <file>` makes; `extension` picks the container.
inline std::string MakeClip(const std::string& arguments, const std::string& extension) {
  const size_t hash = std::hash<std::string>{}(arguments + "|" + extension);
  const std::filesystem::path clip = FixtureFolder() / ("clip_" + std::to_string(hash) + "." + extension);
  if (std::filesystem::exists(clip)) return clip.string();
  const std::filesystem::path partial =
      FixtureFolder() / ("partial_" + std::to_string(hash) + "_" + std::to_string(getpid()) + "." + extension);
  const std::string command =
      "ffmpeg -nostdin -hide_banner -loglevel error -y " + arguments + " '" + partial.string() + "'";
  if (std::system(command.c_str()) != 0) throw std::runtime_error("fixture failed: " + command);
  std::filesystem::rename(partial, clip);
  return clip.string();
}

// A small H.264 clip of the lavfi test pattern.
inline std::string TestPatternClip(const std::string& rate, double seconds, const std::string& extension,
                                   const std::string& size = "64x48") {
  return MakeClip("-f lavfi -i testsrc2=s=" + size + ":r=" + rate + " -t " + std::to_string(seconds) +
                      " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -an",
                  extension);
}

// A file with the given bytes (for inputs that are not videos).
inline std::string MakeFile(const std::string& name, const std::string& bytes) {
  const std::filesystem::path file = FixtureFolder() / name;
  const std::filesystem::path partial = FixtureFolder() / (name + "." + std::to_string(getpid()));
  std::ofstream(partial, std::ios::binary) << bytes;
  std::filesystem::rename(partial, file);
  return file.string();
}

// The first `bytes` bytes of a file, as a new file.
inline std::string TruncatedCopy(const std::string& source, size_t bytes, const std::string& name) {
  std::ifstream in(source, std::ios::binary);
  std::string data(bytes, '\0');
  in.read(data.data(), static_cast<std::streamsize>(bytes));
  data.resize(static_cast<size_t>(in.gcount()));
  return MakeFile(name, data);
}

// The kinds of files that are not videos: what each is, and its path.
struct TBadInput {
  const char* What;
  std::string Path;
};
inline std::vector<TBadInput> BadInputs() {
  const std::string mp4 = TestPatternClip("25", 1, "mp4");  // index at the end: half lacks it
  return {
      {"text file", MakeFile("notes.mp4", "This is a text file, not a video.\n")},
      {"empty file", MakeFile("empty.avi", "")},
      {"truncated video", TruncatedCopy(mp4, std::filesystem::file_size(mp4) / 2, "truncated.mp4")},
      {"audio only", MakeClip("-f lavfi -i sine=frequency=440:duration=1 -c:a aac", "m4a")},
      {"missing file", (FixtureFolder() / "no_such_video.mp4").string()},
  };
}

}  // namespace cw::test
