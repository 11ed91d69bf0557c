// A conversion run over a generated clip, with the scripted host, a fresh output
// folder per test, and the pictures of the clip decoded once for comparison.
#pragma once

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "convert/conversion_run.h"
#include "player/video_loader.h"
#include "support/clip_fixtures.h"
#include "support/fake_run_host.h"

namespace cw::test {

namespace fs = std::filesystem;

// 64x48 at 25 pictures per second, every picture different from every other
// (the brightness ramp moves by one step per picture), so a written picture tells
// which decoded picture it was.
inline std::string RunClip(double seconds = 4) {
  return MakeClip(
      "-f lavfi -i nullsrc=s=64x48:r=25 -vf \"format=yuv420p,geq=lum='mod(N+X,256)':cb='128+40*floor(N/256)':cr=128\" "
      "-t " +
          std::to_string(seconds) + " -c:v libx264 -preset ultrafast -pix_fmt yuv420p -an",
      "mp4");
}

// Each decoded picture of a file with its time stamp, at 24 bits.
struct TDecodedPicture {
  int64_t PTS;
  std::vector<uint8_t> Bits;
};
inline std::vector<TDecodedPicture> DecodeAll(const std::string& file) {
  TFFDecoder decoder;
  EXPECT_TRUE(decoder.LoadAVLib(""));
  EXPECT_TRUE(decoder.LoadFile(file));
  decoder.SetBitmapBitsPixel(24);
  std::vector<TDecodedPicture> pictures;
  TBitmap bitmap;
  while (decoder.Decode(-1)) {
    decoder.CopyToBitmap(bitmap);
    pictures.push_back(
        {decoder.FrameInfo().PTS, std::vector<uint8_t>(bitmap.Bits(), bitmap.Bits() + bitmap.BitsSize())});
  }
  return pictures;
}

inline std::string ReadBytes(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The pixel rows of a 24-bit BMP as stored (bottom-up, padded to 4): the layout of TBitmap.
inline std::vector<uint8_t> BmpPixels(const fs::path& file) {
  const std::string bytes = ReadBytes(file);
  if (bytes.size() < 54) return {};
  uint32_t offset = 0;
  std::memcpy(&offset, bytes.data() + 10, 4);
  return std::vector<uint8_t>(bytes.begin() + offset, bytes.end());
}

// The index of the decoded picture a written BMP holds, or -1.
inline int PictureIndexOf(const std::vector<TDecodedPicture>& pictures, const fs::path& bmp) {
  const std::vector<uint8_t> pixels = BmpPixels(bmp);
  for (size_t i = 0; i < pictures.size(); ++i)
    if (pictures[i].Bits == pixels) return static_cast<int>(i);
  return -1;
}

inline std::set<std::string> FilesIn(const fs::path& folder) {
  std::set<std::string> names;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored)) names.insert(entry.path().filename().string());
  return names;
}

class RunFixture : public ::testing::Test {
 protected:
  RunFixture() : Host(Flags) {
    const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
    std::string name = std::string(info->test_suite_name()) + "_" + info->name();
    for (char& c : name)
      if (c == '/') c = '_';
    Folder = FixtureFolder() / ("run_" + name + "_" + std::to_string(getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    Settings.OutputFolder = Folder.string();
  }
  ~RunFixture() override { fs::remove_all(Folder); }

  void Load(const std::string& clip) {
    const TLoadResult result = LoadVideo(Decoder, State, Settings, clip, "");
    ASSERT_TRUE(result.Loaded()) << result.Message << " " << result.Detail;
  }
  void SetRange(double startSeconds, double endSeconds) {
    SetWorkRange(State, Settings, static_cast<int64_t>(startSeconds * 1e6), static_cast<int64_t>(endSeconds * 1e6));
  }
  TRunReport Run() {
    TConversionRun run(Decoder, Encoder, State, Settings, Host, Flags);
    return run.Run();
  }
  fs::path Results() const { return Folder / "OutputPics"; }

  TFFDecoder Decoder;
  TFFEncoder Encoder;
  PlayerState State;
  ConversionSettings Settings;
  TRunFlags Flags;
  TFakeRunHost Host;
  fs::path Folder;
};

}  // namespace cw::test
