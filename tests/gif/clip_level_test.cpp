// The shared-palette encoder's level and size limit: lower levels give smaller
// files with a picture that stays recognisable, a limit gives the largest file
// under it (within 10 %), and a limit no level can meet adds no frame at all.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>

#include "gif/gif_clip_encoder.h"
#include "support/gif_playback.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

constexpr int kWidth = 90, kHeight = 60, kPictures = 30;  // an 8-not-16, non-square size

// Camera-like pictures: a smooth background panning slowly under grain, and a
// bright disc crossing it; thousands of colours, every pixel changing a little.
uint8_t Level(double v) { return static_cast<uint8_t>(std::clamp(std::lround(v), 0L, 255L)); }
void PaintCamera(int x, int y, int picture, uint8_t rgb[3]) {
  const uint32_t h = static_cast<uint32_t>(x) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                     static_cast<uint32_t>(picture) * 83492791u;
  const double grain = static_cast<double>((h >> 7) % 7) - 3;
  const double u = x + picture * 0.7, v = y;
  const double cx = 10 + picture * 2.3, cy = 30 + 10 * std::sin(picture * 0.3);
  if ((x - cx) * (x - cx) + (y - cy) * (y - cy) < 64) {
    rgb[0] = 250, rgb[1] = 200, rgb[2] = Level(40 + grain);
    return;
  }
  rgb[0] = Level(128 + 90 * std::sin(u * 0.05) + grain);
  rgb[1] = Level(100 + 80 * std::cos(v * 0.07 + u * 0.02) + grain);
  rgb[2] = Level(60 + 1.5 * v + grain);
}

// Screen-like pictures: the same scene in at most 216 colours, so that they fit the
// palette exactly (level 100 keeps them exact, the levels below may not).
void PaintFlat(int x, int y, int picture, uint8_t rgb[3]) {
  PaintCamera(x, y, picture, rgb);
  for (int c = 0; c < 3; ++c) rgb[c] = static_cast<uint8_t>((rgb[c] + 25) / 51 * 51);
}

// A desktop-like screen larger than the encoder's sample of whole pictures: still
// flat panels, and a band of text-like grain in the middle rows that changes with
// every picture, so that what costs bytes lies in a few rows only.
constexpr int kScreenWidth = 328, kScreenHeight = 240, kBusyTop = 90, kBusyBottom = 150;
void PaintScreen(int x, int y, int picture, uint8_t rgb[3]) {
  rgb[0] = 40, rgb[1] = 44, rgb[2] = 52;
  if (x > 20 && x < 300 && y > 20 && y < 220) rgb[0] = 240, rgb[1] = 240, rgb[2] = 236;
  if (y < kBusyTop || y >= kBusyBottom || x < 30 || x >= 290) return;
  const uint32_t h = static_cast<uint32_t>(x / 2) * 73856093u ^ static_cast<uint32_t>(y) * 19349663u ^
                     static_cast<uint32_t>(picture) * 83492791u;
  const int ink = static_cast<int>((h >> 9) % 64);
  rgb[0] = Level(rgb[0] - 3 * ink), rgb[1] = Level(rgb[1] - 2 * ink - picture), rgb[2] = Level(rgb[2] - ink);
}

enum class TScene { Camera, Flat, Screen };
void Paint(TScene scene, int x, int y, int picture, uint8_t rgb[3]) {
  if (scene == TScene::Camera) PaintCamera(x, y, picture, rgb);
  else if (scene == TScene::Flat) PaintFlat(x, y, picture, rgb);
  else PaintScreen(x, y, picture, rgb);
}
int WidthOf(TScene scene) { return scene == TScene::Screen ? kScreenWidth : kWidth; }
int HeightOf(TScene scene) { return scene == TScene::Screen ? kScreenHeight : kHeight; }

TBitmap Picture(int picture, TScene scene = TScene::Camera) {
  TBitmap bitmap(WidthOf(scene), HeightOf(scene), 24);
  uint8_t rgb[3];
  for (int y = 0; y < bitmap.Height(); ++y)
    for (int x = 0; x < bitmap.Width(); ++x) {
      Paint(scene, x, y, picture, rgb);
      bitmap.SetPixel(x, y, MakeRGBQuad(rgb[0], rgb[1], rgb[2]));
    }
  return bitmap;
}

struct TEncoded {
  int64_t Bytes = 0;
  double Psnr = 0;  // luma, of what a viewer sees against the pictures given
  int Frames = 0;
  int LevelUsed = 0;
};

// Encodes the clip with `level` and `maxSize` (0: none), writes and plays it.
TEncoded Encode(int level, int64_t maxSize = 0, TScene scene = TScene::Camera, int pictures = kPictures) {
  TGIFImage gif;
  TClipGifEncoder encoder(gif);
  encoder.SetLevel(level);
  encoder.SetMaxSize(maxSize, pictures);
  for (int p = 0; p < pictures; ++p) encoder.Add(Picture(p, scene), 10);
  encoder.Finish();
  gif.Optimize(OptimizeOptionBit(ooCleanup), rmNone, dmNearest, 8);
  const fs::path file = fs::temp_directory_path() / ("clip_level_" + std::to_string(getpid()) + ".gif");
  gif.SaveToFile(file.string());
  TEncoded result;
  result.Bytes = static_cast<int64_t>(fs::file_size(file));
  result.LevelUsed = encoder.LevelUsed();
  const TPlayedGif played = PlayGif(file.string());
  fs::remove(file);
  EXPECT_TRUE(played.Ok) << played.Error;
  result.Frames = static_cast<int>(played.Frames.size());
  // Every picture is due 10 hundredths after the one before; frames may have been merged.
  double error = 0;
  uint8_t want[3];
  for (int p = 0; p < pictures; ++p) {
    int start = 0;
    const TPlayedFrame* shown = &played.Frames.back();
    for (const TPlayedFrame& frame : played.Frames) {
      if (p * 10 < start + frame.Delay) {
        shown = &frame;
        break;
      }
      start += frame.Delay;
    }
    for (int y = 0; y < HeightOf(scene); ++y)
      for (int x = 0; x < WidthOf(scene); ++x) {
        Paint(scene, x, y, p, want);
        const uint8_t* got = &shown->Screen[(static_cast<size_t>(y) * WidthOf(scene) + x) * 3];
        const double d = 0.2126 * (got[0] - want[0]) + 0.7152 * (got[1] - want[1]) + 0.0722 * (got[2] - want[2]);
        error += d * d;
      }
  }
  result.Psnr = 10 * std::log10(255.0 * 255.0 / (error / (double(pictures) * WidthOf(scene) * HeightOf(scene))));
  return result;
}

TEST(ClipLevel, LowerLevelsMakeSmallerFilesWithALowerButUsablePicture) {
  const int levels[] = {100, 75, 50, 25, 1};
  std::optional<TEncoded> before;
  int64_t best = 0;
  for (int level : levels) {
    const TEncoded now = Encode(level);
    SCOPED_TRACE("level " + std::to_string(level));
    EXPECT_EQ(now.LevelUsed, level);
    if (before) {
      // Monotone up to a little noise of the coder.
      EXPECT_LE(now.Bytes, before->Bytes * 102 / 100) << now.Bytes << " after " << before->Bytes;
      EXPECT_LE(now.Psnr, before->Psnr + 0.3);
    } else {
      best = now.Bytes;
      EXPECT_GT(now.Psnr, 35.0);
    }
    EXPECT_GT(now.Psnr, 24.0) << "the picture must stay recognisable";
    before = now;
  }
  EXPECT_LT(before->Bytes, best / 2) << "level 1 should at least halve the file";
}

struct TLimitCase {
  const char* Name;
  TScene Scene;
  double Share;  // of the level-100 file's size
  int Pictures = kPictures;
};

// ctest lists a case by its name, not by its bytes.
void PrintTo(const TLimitCase& c, std::ostream* out) { *out << c.Name; }

class ClipMaxSize : public ::testing::TestWithParam<TLimitCase> {};

// The largest file under the limit: at most the limit and at least 90 % of it.
TEST_P(ClipMaxSize, FileFitsUnderTheLimitAndUsesMostOfIt) {
  const TLimitCase c = GetParam();
  const int64_t full = Encode(100, 0, c.Scene, c.Pictures).Bytes;
  const auto limit = static_cast<int64_t>(static_cast<double>(full) * c.Share);
  const TEncoded result = Encode(100, limit, c.Scene, c.Pictures);
  EXPECT_LE(result.Bytes, limit);
  EXPECT_GE(result.Bytes, limit * 9 / 10) << "level " << result.LevelUsed << ", best file " << full;
  EXPECT_LT(result.LevelUsed, 100);
}

// Just below the best file's size the size falls steeply with the level (most of all
// for pictures that fit the palette exactly); the search must not overshoot there.
INSTANTIATE_TEST_SUITE_P(Cases, ClipMaxSize,
                         ::testing::Values(TLimitCase{"CameraJustBelowTheBest", TScene::Camera, 0.97},
                                           TLimitCase{"CameraThreeQuarters", TScene::Camera, 0.75},
                                           TLimitCase{"CameraHalf", TScene::Camera, 0.5},
                                           TLimitCase{"CameraAThird", TScene::Camera, 0.35},
                                           TLimitCase{"ExactColoursJustBelowTheBest", TScene::Flat, 0.97},
                                           TLimitCase{"ExactColoursNineTenths", TScene::Flat, 0.9},
                                           TLimitCase{"ExactColoursTwoThirds", TScene::Flat, 0.67},
                                           TLimitCase{"ScreenChangingBetweenFewRows", TScene::Screen, 0.8, 12},
                                           TLimitCase{"ScreenChangingBetweenFewRowsAtHalf", TScene::Screen, 0.5, 12}),
                         [](const auto& info) { return std::string(info.param.Name); });

TEST(ClipMaxSizeRoom, ALimitAboveTheBestFileKeepsTheBestFile) {
  const TEncoded free = Encode(100);
  const TEncoded limited = Encode(100, free.Bytes * 2);
  EXPECT_EQ(limited.Bytes, free.Bytes);
  EXPECT_EQ(limited.LevelUsed, 100);
}

TEST(ClipMaxSizeRoom, ALimitNoLevelMeetsAddsNoFrameAndSaysHowSmallItGets) {
  TGIFImage gif;
  TClipGifEncoder encoder(gif);
  encoder.SetMaxSize(2000, kPictures);
  for (int p = 0; p < kPictures; ++p) encoder.Add(Picture(p), 10);
  try {
    encoder.Finish();
    FAIL() << "no error";
  } catch (const TClipSizeUnreachable& e) {
    EXPECT_EQ(e.Limit(), 2000);
    EXPECT_GT(e.Smallest(), 2000);
    EXPECT_LT(e.Smallest(), Encode(100).Bytes);
  }
  EXPECT_EQ(gif.Images().Count(), 0);
}

}  // namespace
}  // namespace cw::test
