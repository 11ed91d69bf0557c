// Round trip through an independent decoder: many generated frames are written and
// read back with giflib; positions, tables and indices must come back exactly.
#include <gtest/gtest.h>

#include <random>

#include "gif_writer_fixtures.h"

using namespace cw;
using namespace cw::test;

namespace {

enum TPattern { ptNoise, ptRuns, ptGradient, ptFlat };

// Fills width*height indices, each below `colors` (which must be at least 1); a fixed seed gives
// the same bytes on every run, so a failing case can be repeated.
Bytes MakeIndices(TPattern pattern, int width, int height, int colors, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(static_cast<size_t>(width) * height);
  switch (pattern) {
    case ptNoise:
      for (auto& b : out) b = static_cast<uint8_t>(random() % colors);
      break;
    case ptRuns:
      for (size_t i = 0; i < out.size();) {
        const uint8_t index = static_cast<uint8_t>(random() % colors);
        // Runs are 1 to 300 long and the last run is cut off at the end of the buffer, so run ends
        // fall at arbitrary places within rows.
        for (size_t n = 1 + random() % 300; n > 0 && i < out.size(); --n) out[i++] = index;
      }
      break;
    case ptGradient:  // smooth picture with a little noise, as reduced video frames look
      for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
          out[static_cast<size_t>(y) * width + x] =
              static_cast<uint8_t>(((x + y) * colors / (width + height) + (random() % 8 == 0)) % colors);
      break;
    case ptFlat:
      // The top entry of the table, e.g. 255 for 256 colours, so the largest index gets coded.
      std::fill(out.begin(), out.end(), static_cast<uint8_t>(colors - 1));
      break;
  }
  return out;
}

struct TCase {
  int width, height, colors;
  bool interlaced;
  TPattern pattern;
};

// Sizes include single pixels, single rows and columns, odd sizes and table counts off a power of
// two (3, 5, 17, 129).
const TCase kCases[] = {
    {1, 1, 2, false, ptNoise},         {1, 1, 256, true, ptFlat},         {2, 3, 3, true, ptNoise},
    {3, 2, 2, true, ptRuns},           {7, 5, 5, false, ptNoise},         {4, 4, 16, true, ptGradient},
    {17, 9, 17, true, ptNoise},        {64, 48, 64, false, ptGradient},   {64, 48, 129, true, ptRuns},
    {300, 200, 256, false, ptNoise},   {300, 200, 216, true, ptGradient}, {333, 7, 100, false, ptRuns},
    {5, 300, 2, true, ptNoise},        {299, 301, 4, false, ptFlat},      {200, 150, 32, false, ptRuns},
    {128, 128, 256, true, ptGradient}, {31, 33, 7, false, ptGradient},    {255, 1, 256, false, ptNoise},
    {640, 200, 64, false, ptRuns},  // thousands of run codes: resets fall inside runs
};

// Checks giflib's decode of `file` against the model: the screen size, then each frame's place,
// size, interlace flag, local table and indices; an ASSERT ends the comparison at the first wrong
// frame or table entry.
void ExpectSameFrames(const TGIFImage& image, const Bytes& file, const std::string& what) {
  TDecodedGif gif(file);
  ASSERT_TRUE(gif.Ok()) << what << " giflib error " << gif.Error;
  ASSERT_EQ(gif.Gif->ImageCount, image.Images().Count()) << what;
  EXPECT_EQ(gif.Gif->SWidth, image.Width()) << what;
  EXPECT_EQ(gif.Gif->SHeight, image.Height()) << what;
  for (int i = 0; i < image.Images().Count(); ++i) {
    const TGIFSubImage& frame = *image.Images()[i];
    const SavedImage& saved = gif.Gif->SavedImages[i];
    EXPECT_EQ(saved.ImageDesc.Left, frame.Left()) << what;
    EXPECT_EQ(saved.ImageDesc.Top, frame.Top()) << what;
    EXPECT_EQ(saved.ImageDesc.Width, frame.Width()) << what;
    EXPECT_EQ(saved.ImageDesc.Height, frame.Height()) << what;
    EXPECT_EQ(bool(saved.ImageDesc.Interlace), frame.Interlaced()) << what;
    const TGIFColorMap& table = frame.ColorMap();
    if (table.Count() > 0) {
      ASSERT_NE(saved.ImageDesc.ColorMap, nullptr) << what;
      // The table is written padded to a power of two entries; the padding must decode as
      // TGIFColor{}, e.g. a 5-entry table on 3 bits gives entries 5 to 7 all zero.
      ASSERT_EQ(saved.ImageDesc.ColorMap->ColorCount, 1 << table.BitsPerPixel()) << what;
      for (int c = 0; c < saved.ImageDesc.ColorMap->ColorCount; ++c) {
        const GifColorType got = saved.ImageDesc.ColorMap->Colors[c];
        const TGIFColor want = c < table.Count() ? table.Entry(c) : TGIFColor{};
        ASSERT_TRUE(got.Red == want.Red && got.Green == want.Green && got.Blue == want.Blue) << what << " entry " << c;
      }
    } else {
      // A frame without local entries must be written without a local table, so its indices refer
      // to the global table.
      EXPECT_EQ(saved.ImageDesc.ColorMap, nullptr) << what;
    }
    const Bytes decoded(saved.RasterBits, saved.RasterBits + frame.DataSize());
    ASSERT_TRUE(decoded == Bytes(frame.Data(), frame.Data() + frame.DataSize())) << what << " frame " << i;
  }
}

}  // namespace

TEST(GIFWriterRoundTrip, GiflibDecodesEveryFrameExactly) {
  uint32_t seed = 1;
  for (TGIFCompression compression : {gcLZW, gcRLE}) {
    for (const TCase& c : kCases) {
      TGIFImage image;
      image.SetCompression(compression);
      // Two frames per image: the second offset inside the first and of another pattern.
      AddIndexedFrame(image, c.width, c.height, MakeIndices(c.pattern, c.width, c.height, c.colors, seed++), c.colors,
                      c.interlaced);
      // The second frame sits in the bottom-right corner of the first, e.g. 7x5 gives a 3x1 frame
      // at (4, 4); max keeps it at least 1x1.
      const int w2 = std::max(1, c.width / 2), h2 = std::max(1, c.height / 3);
      // Pairs a small table with a large one and the reverse: 2 colours gives 255, 256 gives 2
      // (257 - 256 = 1, raised to 2).
      const int colors2 = std::max(2, 257 - c.colors);
      AddIndexedFrame(image, w2, h2, MakeIndices(TPattern((c.pattern + 1) % 4), w2, h2, colors2, seed++), colors2,
                      !c.interlaced, c.width - w2, c.height - h2);
      const std::string what = std::string(compression == gcLZW ? "LZW " : "RLE ") + std::to_string(c.width) + "x" +
                               std::to_string(c.height) + "/" + std::to_string(c.colors);
      ExpectSameFrames(image, Save(image), what);
    }
  }
}

TEST(GIFWriterRoundTrip, FramesOnTheGlobalTableDecodeExactly) {
  for (TGIFCompression compression : {gcLZW, gcRLE}) {
    for (int colors : {2, 3, 50, 256}) {
      TGIFImage image;
      image.SetCompression(compression);
      for (int i = 0; i < colors; ++i) image.GlobalColorMap().Add(TableColor(i));
      // Count 0 adds no local table, so both frames decode through the global table.
      AddIndexedFrame(image, 40, 30, MakeIndices(ptNoise, 40, 30, colors, 100u + colors), 0, true);
      AddIndexedFrame(image, 20, 10, MakeIndices(ptRuns, 20, 10, colors, 200u + colors), 0, false, 5, 5);
      const Bytes file = Save(image);
      ExpectSameFrames(image, file, "global " + std::to_string(colors));
      TDecodedGif gif(file);
      ASSERT_NE(gif.Gif->SColorMap, nullptr);
      // The global table is padded to a power of two in the same way as local ones.
      EXPECT_EQ(gif.Gif->SColorMap->ColorCount, 1 << image.GlobalColorMap().BitsPerPixel());
    }
  }
}

TEST(GIFWriterRoundTrip, RunLengthCodingIsCompactOnFlatFrames) {
  // A flat 300x300 frame is one run: its codes grow by one index each, so the data
  // is a few hundred codes, far below one code per pixel.
  TGIFImage image;
  image.SetCompression(gcRLE);
  AddIndexedFrame(image, 300, 300, Bytes(90000, 1), 2);
  const Bytes file = Save(image);
  // 90000 pixels at one code each would be tens of kilobytes; the bound only passes when the run
  // is coded compactly.
  EXPECT_LT(file.size(), 1500u);
  ExpectSameFrames(image, file, "flat RLE");
}
