// The shared-palette encoder's default output, byte for byte: clips of the shapes
// real inputs have (odd and 8-not-16 widths, portrait, a grainy photo-like scene,
// a clip long enough for two palettes) must keep exactly the files they always gave.
// The expected values are FNV-1a hashes of the files as written.
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "gif/gif_clip_encoder.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

uint64_t Fnv1a(const std::vector<char>& bytes) {
  uint64_t hash = 0xcbf29ce484222325ull;
  for (char c : bytes) hash = (hash ^ static_cast<uint8_t>(c)) * 0x100000001b3ull;
  return hash;
}

// A smooth scene with fine grain and a bright block moving over it: thousands of
// colours, still parts that flicker slightly and a moving part.
TBitmap Scene(int width, int height, int picture) {
  TBitmap bitmap(width, height, 24);
  uint32_t seed = 12345u + static_cast<uint32_t>(picture) * 7919u;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      seed = seed * 1664525u + 1013904223u;
      const int grain = static_cast<int>(seed >> 30) - 1;  // -1..2
      const auto level = [grain](int v) { return static_cast<uint8_t>(std::clamp(v + grain, 0, 255)); };
      const int bx = (picture * 5) % std::max(width - 6, 1), by = height / 3;
      if (x >= bx && x < bx + 6 && y >= by && y < by + 5) {
        bitmap.SetPixel(x, y, MakeRGBQuad(240, 220, 40));
        continue;
      }
      bitmap.SetPixel(x, y,
                      MakeRGBQuad(level(x * 255 / width), level(y * 255 / height),
                                  level((x + 2 * y) * 255 / (width + 2 * height))));
    }
  return bitmap;
}

struct TBytesCase {
  const char* Name;
  int Width, Height, Pictures;
  size_t Budget;  // 0: the default
  uint64_t Expected;
};
// ctest lists a case by its name, not by its bytes.
void PrintTo(const TBytesCase& c, std::ostream* out) { *out << c.Name; }


class ClipEncoderBytes : public ::testing::TestWithParam<TBytesCase> {};

TEST_P(ClipEncoderBytes, DefaultOutputKeepsItsBytes) {
  const TBytesCase c = GetParam();
  TGIFImage gif;
  TClipGifEncoder encoder(gif, c.Budget ? c.Budget : TClipGifEncoder::kDefaultMemoryBudget);
  for (int p = 0; p < c.Pictures; ++p) encoder.Add(Scene(c.Width, c.Height, p), 10);
  encoder.Finish();
  gif.Optimize(OptimizeOptionBit(ooCleanup), rmNone, dmNearest, 8);
  const fs::path file = fs::temp_directory_path() / ("clip_bytes_" + std::to_string(getpid()) + ".gif");
  gif.SaveToFile(file.string());
  std::ifstream in(file, std::ios::binary);
  const std::vector<char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  fs::remove(file);
  EXPECT_EQ(Fnv1a(bytes), c.Expected) << bytes.size() << " bytes";
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipEncoderBytes,
                         ::testing::Values(TBytesCase{"OddWidth", 61, 37, 6, 0, 11056146922918643527ull},
                                           TBytesCase{"EightNotSixteen", 40, 24, 5, 0, 2049775778174254017ull},
                                           TBytesCase{"Portrait", 36, 64, 5, 0, 5544242977217609908ull},
                                           TBytesCase{"TwoPalettes", 48, 32, 6, 48 * 32 * 3 * 3,
                                                      9274483884709399474ull}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace cw::test
