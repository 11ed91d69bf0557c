/*
 * Each test puts a small bitmap into view.IO.Bitmap(), runs one view.Proc operation and reads the
 * result back from that same bitmap, so Proc works on the picture IO holds rather than on a copy.
 */
#include <gtest/gtest.h>

#include "media/image_view.h"

using namespace cw;

namespace {

// A 24-bit 1x1 bitmap, so each case checks exactly one pixel.
TBitmap OnePixel(uint8_t red, uint8_t green, uint8_t blue) {
  TBitmap b(1, 1, 24);
  b.SetPixel(0, 0, MakeRGBQuad(red, green, blue));
  return b;
}

}  // namespace

// Each pure channel gives its own grey level, and the two equal-channel cases check that an
// already grey pixel keeps its level.
TEST(ImageProc, ConvertToGrayWeightsTheChannels) {
  const struct {
    TRGBQuad in;
    int grey;
  } cases[] = {{MakeRGBQuad(255, 0, 0), 53},
               {MakeRGBQuad(0, 255, 0), 181},
               {MakeRGBQuad(0, 0, 255), 20},
               {MakeRGBQuad(3, 3, 3), 3},
               {MakeRGBQuad(254, 254, 254), 254}};
  for (const auto& c : cases) {
    TImageView view;
    view.IO.Bitmap() = OnePixel(c.in.Red, c.in.Green, c.in.Blue);
    view.Proc.ConvertToGray();
    EXPECT_EQ(view.IO.Bitmap().Pixel(0, 0), MakeRGBQuad(c.grey, c.grey, c.grey));
  }
}

TEST(ImageProc, NegativeAndScreenMerge) {
  TImageView view;
  view.IO.Bitmap() = OnePixel(0, 128, 200);
  view.Proc.Negative();
  // Each channel becomes 255 minus its value: 0 gives 255, 128 gives 127, 200 gives 55.
  EXPECT_EQ(view.IO.Bitmap().Pixel(0, 0), MakeRGBQuad(255, 127, 55));

  view.IO.Bitmap() = OnePixel(0, 128, 200);
  // The returned index 1 shows that the picture itself is layer 0.
  EXPECT_EQ(view.Proc.LayersAdd(), 1);
  // Layer 1 gets a copy of layer 0, so the screen merge combines each pixel with itself.
  view.Proc.Layers(1).Bitmap = view.Proc.Layers(0).Bitmap;
  view.Proc.CurrentLayer().Operation = ielScreen;
  view.Proc.LayersMerge(0, 1, true);
  EXPECT_EQ(view.Proc.LayersCount(), 1);
  // Screening a pixel with itself keeps 0 at 0 and lightens 128 to 191 and 200 to 243.
  EXPECT_EQ(view.IO.Bitmap().Pixel(0, 0), MakeRGBQuad(0, 191, 243));
}

TEST(ImageProc, TransparentColorsMarkOnlyTheRange) {
  TImageView view;
  TBitmap b(3, 1, 24);
  b.SetPixel(0, 0, MakeRGBQuad(255, 255, 255));
  b.SetPixel(1, 0, MakeRGBQuad(255, 255, 254));
  b.SetPixel(2, 0, MakeRGBQuad(255, 255, 255));
  view.IO.Bitmap() = b;
  const TRGBQuad white = MakeRGBQuad(255, 255, 255);
  // With a white-to-white range and tolerance 0, only exact white matches, so the middle pixel,
  // one step off in blue, is not marked.
  view.Proc.SetTransparentColors(white, white, 0);
  EXPECT_TRUE(view.IO.Bitmap().Transparent);
  // The mask has one byte per pixel in x order, and 255 marks a transparent pixel.
  EXPECT_EQ(view.IO.Bitmap().Mask, (std::vector<uint8_t>{255, 0, 255}));
}

TEST(ImageProc, ResampleDoesNothingAtTheSameSize) {
  TImageView view;
  view.IO.Bitmap() = OnePixel(1, 2, 3);
  view.IO.Bitmap().Reset(2, 2, 32);  // a 32-bit picture stays 32-bit when untouched
  view.Proc.Resample(2, 2, rfBSpline);
  EXPECT_EQ(view.IO.Bitmap().BitsPerPixel(), 32);
  // The new size is applied whatever filter is named.
  view.Proc.Resample(4, 3, rfLanczos3);
  EXPECT_EQ(view.IO.Bitmap().Width(), 4);
  EXPECT_EQ(view.IO.Bitmap().Height(), 3);
}
