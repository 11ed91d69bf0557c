// The shared-palette encoder, checked through giflib: what a viewer shows after
// each frame must be the picture given (exactly when it has at most 256 colours),
// still areas must cost no pixels, and the nearest-colour search must be exact.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <functional>
#include <random>
#include <sstream>

#include "gif/gif_clip_encoder.h"
#include "gif/gif_clip_match.h"
#include "gif/gif_encoder.h"
#include "gif/gif_lzw_choice.h"
#include "support/gif_playback.h"

namespace cw::test {
namespace {

namespace fs = std::filesystem;

struct TRgb {
  uint8_t R, G, B;
};
using TPainter = std::function<TRgb(int x, int y, int picture)>;

TBitmap Paint(int width, int height, int picture, const TPainter& painter) {
  TBitmap bitmap(width, height, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const TRgb c = painter(x, y, picture);
      bitmap.SetPixel(x, y, MakeRGBQuad(c.R, c.G, c.B));
    }
  return bitmap;
}

class ClipEncoder : public ::testing::Test {
 protected:
  // Encodes `pictures` pictures painted by `painter`, writes the file and plays it.
  TPlayedGif EncodeAndPlay(int width, int height, int pictures, const TPainter& painter, int delay = 10,
                           size_t budget = TClipGifEncoder::kDefaultMemoryBudget) {
    TGIFImage gif;
    TClipGifEncoder encoder(gif, budget);
    for (int p = 0; p < pictures; ++p) encoder.Add(Paint(width, height, p, painter), delay);
    encoder.Finish();
    gif.Optimize(OptimizeOptionBit(ooCleanup), rmNone, dmNearest, 8);
    const std::string file = (Folder / "clip.gif").string();
    gif.SaveToFile(file);
    return PlayGif(file);
  }

  // Mean squared luma error of the screen after the frame shown at picture p.
  static double LumaError(const TPlayedGif& gif, const TPlayedFrame& frame, int picture, const TPainter& painter) {
    double sum = 0;
    for (int y = 0; y < gif.Height; ++y)
      for (int x = 0; x < gif.Width; ++x) {
        const TRgb want = painter(x, y, picture);
        const uint8_t* got = &frame.Screen[(static_cast<size_t>(y) * gif.Width + x) * 3];
        const double d = 0.2126 * (got[0] - want.R) + 0.7152 * (got[1] - want.G) + 0.0722 * (got[2] - want.B);
        sum += d * d;
      }
    return sum / (gif.Width * gif.Height);
  }

  // The played frame on screen while picture p is due (frames may have been merged).
  static const TPlayedFrame& ShownAt(const TPlayedGif& gif, int picture, int delay) {
    int start = 0;
    for (const TPlayedFrame& frame : gif.Frames) {
      if (picture * delay < start + frame.Delay) return frame;
      start += frame.Delay;
    }
    return gif.Frames.back();
  }

  void SetUp() override {
    Folder = fs::temp_directory_path() / ("clip_encoder_" + std::to_string(getpid()));
    fs::create_directories(Folder);
  }
  void TearDown() override { fs::remove_all(Folder); }
  fs::path Folder;
};

struct TExactCase {
  const char* Name;
  int Colours, Pictures;
};
// ctest lists a case by its name, not by its bytes.
void PrintTo(const TExactCase& c, std::ostream* out) { *out << c.Name; }

class ClipEncoderExact : public ClipEncoder, public ::testing::WithParamInterface<TExactCase> {};

// Pictures with at most 256 colours between them come back exactly, also when
// all 256 are used and no entry is left for transparency.
TEST_P(ClipEncoderExact, FewColoursComeBackExactly) {
  const TExactCase c = GetParam();
  const TPainter painter = [&](int x, int y, int p) {
    const int i = (x / 3 + y * 7 + p * 5) % c.Colours;                // the pattern moves every picture
    return TRgb{uint8_t(i * 37), uint8_t(255 - i), uint8_t(i * 11)};  // green tells them apart
  };
  const TPlayedGif gif = EncodeAndPlay(48, 40, c.Pictures, painter);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  ASSERT_EQ(gif.Frames.size(), static_cast<size_t>(c.Pictures));
  for (int p = 0; p < c.Pictures; ++p) EXPECT_EQ(LumaError(gif, gif.Frames[p], p, painter), 0.0) << "picture " << p;
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipEncoderExact,
                         ::testing::Values(TExactCase{"TwoColoursOnePicture", 2, 1}, TExactCase{"FortyColours", 40, 4},
                                           TExactCase{"AllButOne", 255, 3}, TExactCase{"All256", 256, 3}),
                         [](const auto& info) { return std::string(info.param.Name); });

// A rich smooth picture (thousands of colours) with a small square moving over it.
TRgb Scene(int x, int y, int picture) {
  const int sx = 10 + picture * 6, sy = 12;
  if (x >= sx && x < sx + 8 && y >= sy && y < sy + 8) return {250, 30, 40};
  return {uint8_t(x * 255 / 159), uint8_t(y * 255 / 119), uint8_t((x + y) * 255 / 278)};
}

TEST_F(ClipEncoder, StillAreasCostNothingAndMovingPartsAreCropped) {
  const TPlayedGif gif = EncodeAndPlay(160, 120, 4, Scene);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  ASSERT_EQ(gif.Frames.size(), 4u);
  for (int p = 0; p < 4; ++p) {
    // 19200 colours on a plane in 255 cells of about 9 x 9 pixels: a cell spans
    // some 13 luma levels, so about 13^2 / 12 = 14 is the error of a cell grid and
    // well placed cells do better; a fixed 6x7x6 table gives about 75.
    EXPECT_LT(LumaError(gif, gif.Frames[p], p, Scene), 10.0) << "picture " << p;
    EXPECT_EQ(gif.Frames[p].Disposal, DISPOSE_DO_NOT) << p;
  }
  for (int p = 1; p < 4; ++p) {
    // Only the square's old and new place: 14 x 8 pixels.
    const TPlayedFrame& frame = gif.Frames[p];
    EXPECT_EQ(frame.Left, 10 + (p - 1) * 6) << p;
    EXPECT_EQ(frame.Top, 12) << p;
    EXPECT_EQ(frame.Width, 14) << p;
    EXPECT_EQ(frame.Height, 8) << p;
  }
}

struct TStillCase {
  const char* Name;
  int Flicker;  // +-levels of noise that changes every picture, as a video decoder gives
};
// ctest lists a case by its name, not by its bytes.
void PrintTo(const TStillCase& c, std::ostream* out) { *out << c.Name; }

class ClipEncoderStill : public ClipEncoder, public ::testing::WithParamInterface<TStillCase> {};

// A still clip is one frame shown for the whole time (a single frame is a still
// picture, written without a delay); after it, nothing or next to nothing is
// written even when the decoder's rounding flickers.
TEST_P(ClipEncoderStill, StillClipIsOneFrameShownForTheWholeTime) {
  const int flicker = GetParam().Flicker;
  const TPainter painter = [flicker](int x, int y, int p) {
    const int noise = flicker ? static_cast<int>((x * 7 + y * 13 + p * 29) % (2 * flicker + 1)) - flicker : 0;
    const auto level = [noise](int v) { return uint8_t(std::clamp(v + noise, 0, 255)); };
    const TRgb c = Scene(x, y, 0);
    return TRgb{level(c.R), level(c.G), level(c.B)};
  };
  const TPlayedGif gif = EncodeAndPlay(160, 120, 6, painter, 7);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  int total = 0;
  long written = 0;
  for (size_t i = 0; i < gif.Frames.size(); ++i) {
    total += gif.Frames[i].Delay;
    if (i > 0) written += long(gif.Frames[i].Width) * gif.Frames[i].Height - gif.Frames[i].TransparentPixels;
  }
  EXPECT_EQ(total, gif.Frames.size() == 1 ? 0 : 42);
  // At most 5 % of the screen per picture after the first (a moving picture
  // would rewrite all of it).
  EXPECT_LE(written, 5 * 160 * 120 * 5 / 100) << "pixels written after the first frame";
  for (int p = 0; p < 6; ++p) EXPECT_LT(LumaError(gif, ShownAt(gif, p, 7), p, painter), 10.0) << p;
}

INSTANTIATE_TEST_SUITE_P(Cases, ClipEncoderStill, ::testing::Values(TStillCase{"Exact", 0}, TStillCase{"Flicker", 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

// Pictures beyond the memory budget start a new palette, carried as local tables;
// what is shown still follows the pictures, across the change of palette.
TEST_F(ClipEncoder, PicturesBeyondTheBudgetGetAPaletteOfTheirOwn) {
  const TPainter painter = [](int x, int y, int p) {
    // 255 reds, then 255 blues: each stretch fits its palette exactly, one
    // palette for both could not.
    const uint8_t level = uint8_t((x + 64 * y) % 255);
    return p < 2 ? TRgb{level, 0, 0} : TRgb{0, 0, level};
  };
  const size_t twoPictures = 64 * 64 * 3 * 2;
  const TPlayedGif gif = EncodeAndPlay(64, 64, 4, painter, 10, twoPictures);
  ASSERT_TRUE(gif.Ok) << gif.Error;
  ASSERT_EQ(gif.Frames.size(), 2u);  // pictures 1 and 3 repeat the one before
  EXPECT_FALSE(gif.Frames[0].LocalTable);
  EXPECT_TRUE(gif.Frames[1].LocalTable);
  for (int p = 0; p < 4; ++p) EXPECT_EQ(LumaError(gif, ShownAt(gif, p, 10), p, painter), 0.0) << p;
}

TEST_F(ClipEncoder, PictureOfAnotherSizeIsRefused) {
  TGIFImage gif;
  TClipGifEncoder encoder(gif);
  encoder.Add(TBitmap(8, 8, 24), 10);
  try {
    encoder.Add(TBitmap(8, 9, 24), 10);
    FAIL() << "no error";
  } catch (const GIFException& e) {
    EXPECT_STREQ(e.what(), "Invalid pixel coordinates");
  }
  EXPECT_EQ(encoder.PicturesAdded(), 1);
}

// The luma-ordered search gives the same distance as trying every entry.
TEST(ClipNearestColor, AgreesWithTryingEveryEntry) {
  std::mt19937 random(15);
  for (int size : {1, 2, 17, 255}) {
    std::vector<TColor> palette;
    for (int i = 0; i < size; ++i) palette.push_back(random() & 0xFFFFFF);
    const TNearestColor search(palette);
    for (int q = 0; q < 2000; ++q) {
      const TColor c = random() & 0xFFFFFF;
      const TPerceptualPoint point = PerceptualPoint(ColorRed(c), ColorGreen(c), ColorBlue(c));
      float best = INFINITY;
      for (TColor p : palette)
        best = std::min(best, PerceptualDistance(point, PerceptualPoint(ColorRed(p), ColorGreen(p), ColorBlue(p))));
      const TColor found = palette[search.Nearest(point)];
      EXPECT_EQ(PerceptualDistance(point, PerceptualPoint(ColorRed(found), ColorGreen(found), ColorBlue(found))), best)
          << "palette of " << size;
    }
  }
}

}  // namespace
}  // namespace cw::test

namespace cw::test {
namespace {

// Greedy, and searching for each string.
constexpr int kSearchModes[] = {0, 64};

// Whatever string the coder is steered into, each pixel gets a colour within its
// limit, and the transparent index only where what is shown may stay.
TEST(ClipLzwChoice, EveryChoiceIsWithinThePixelsLimit) {
  std::mt19937 random(7);
  for (const int steps : kSearchModes)
    for (const int transparent : {-1, 40}) {
      SCOPED_TRACE("search steps " + std::to_string(steps));
      std::vector<TPerceptualPoint> palette;
      for (int i = 0; i < 40; ++i) palette.push_back(PerceptualPoint(random() % 256, random() % 256, random() % 256));
      TPixelChoices pixels;
      pixels.Resize(20000);
      for (size_t i = 0; i < 20000; ++i) {
        // Runs of similar pixels, so strings repeat and alternatives exist.
        const int base = static_cast<int>((i / 50) % 40);
        pixels.Nearest[i] = static_cast<uint8_t>(base);
        pixels.Source[i] = palette[base];
        pixels.Limit[i] = static_cast<float>(random() % 3000);
        pixels.MayStay[i] = transparent >= 0 && random() % 3 == 0;
      }
      const std::vector<uint8_t> chosen = ChooseIndices(pixels, palette, transparent, steps, 4000);
      ASSERT_EQ(chosen.size(), 20000u);
      int substituted = 0;
      for (size_t i = 0; i < chosen.size(); ++i) {
        if (chosen[i] == transparent) {
          EXPECT_TRUE(pixels.MayStay[i]) << i;
          continue;
        }
        ASSERT_LT(chosen[i], palette.size()) << i;
        EXPECT_LE(PerceptualDistance(pixels.Source[i], palette[chosen[i]]), pixels.Limit[i]) << i;
        substituted += chosen[i] != pixels.Nearest[i];
      }
      EXPECT_GT(substituted, 0) << "the limits leave room for other colours";
    }
}

// One chooser serves every frame of a clip: whatever table the frame before
// left (other palette sizes, so other clear codes), it chooses as a fresh one does.
TEST(ClipLzwChoice, ReusedChooserChoosesAsAFreshOne) {
  std::mt19937 random(11);
  for (const int steps : kSearchModes) {
    TIndexChooser reused;
    reused.SetSearch(steps, 4000);
    for (const int colours : {200, 3, 40, 255, 2}) {
      std::vector<TPerceptualPoint> palette;
      for (int i = 0; i < colours; ++i)
        palette.push_back(PerceptualPoint(random() % 256, random() % 256, random() % 256));
      const int transparent = colours % 2 ? colours : -1;
      TPixelChoices pixels;
      pixels.Resize(30000);  // long enough to fill the 4096-entry table and start it again
      for (size_t i = 0; i < pixels.Nearest.size(); ++i) {
        const int base = static_cast<int>((i / 7 + random() % 3) % colours);
        pixels.Nearest[i] = static_cast<uint8_t>(base);
        pixels.Source[i] = palette[base];
        pixels.Limit[i] = static_cast<float>(random() % 2000);
        pixels.MayStay[i] = transparent >= 0 && random() % 4 == 0;
      }
      std::vector<uint8_t> chosen;
      reused.Choose(pixels, palette, transparent, chosen);
      EXPECT_EQ(chosen, ChooseIndices(pixels, palette, transparent, steps, 4000))
          << colours << " colours, search steps " << steps;
    }
  }
}

// Bytes of indices as the GIF writer codes them.
int64_t CodedBytes(const std::vector<uint8_t>& indices, int colours) {
  std::ostringstream out;
  int bits = 1;
  while ((1 << bits) < colours) ++bits;
  CreateEncoder(gcLZW)->Compress(out, bits, colours, indices.data(), false, 1, static_cast<int>(indices.size()));
  return static_cast<int64_t>(out.str().size());
}

// On a noisy gradient with room around each pixel, the strings the search plans are
// the ones the writer then finds: a fifth fewer bytes than the greedy choice, every
// pixel still within its limit; with no room at all it gives the nearest colours.
TEST(ClipLzwChoice, SearchedStringsCodeSmallerWithinTheSameLimits) {
  std::mt19937 random(5);
  std::vector<TPerceptualPoint> palette;
  for (int i = 0; i < 64; ++i) palette.push_back(PerceptualPoint(i * 4, i * 4, i * 4));  // a grey ramp
  TPixelChoices pixels;
  const int width = 320, height = 120;
  pixels.Resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(y) * width + x;
      const int grey = std::clamp(x * 252 / width + static_cast<int>(random() % 9) - 4, 0, 252);
      pixels.Source[i] = PerceptualPoint(grey, grey, grey);
      pixels.Nearest[i] = static_cast<uint8_t>((grey + 2) / 4);
      pixels.Limit[i] = 150;  // about 12 levels of grey
      pixels.MayStay[i] = 0;
    }
  const std::vector<uint8_t> greedy = ChooseIndices(pixels, palette, -1);
  const std::vector<uint8_t> searched = ChooseIndices(pixels, palette, -1, 64, 4000);
  for (size_t i = 0; i < searched.size(); ++i)
    ASSERT_LE(PerceptualDistance(pixels.Source[i], palette[searched[i]]), pixels.Limit[i]) << i;
  EXPECT_LT(CodedBytes(searched, 64) * 5, CodedBytes(greedy, 64) * 4)
      << CodedBytes(searched, 64) << " searched against " << CodedBytes(greedy, 64) << " greedy";

  for (float& limit : pixels.Limit) limit = 0;
  EXPECT_EQ(ChooseIndices(pixels, palette, -1, 64, 4000), pixels.Nearest);
}

}  // namespace
}  // namespace cw::test
