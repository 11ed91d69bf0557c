// QuantizeBitmap: the entry point's contract and the fixed-palette modes.
#include <gtest/gtest.h>

#include "gif/gif_palettes.h"
#include "gif/gif_quantize.h"

using namespace cw;

namespace {

// A 24-bit picture from rows of colours, top row first.
TBitmap Picture(const std::vector<std::vector<TRGBQuad>>& rows) {
  // The width comes from the first row, so every row must hold at least that many colours.
  TBitmap b(static_cast<int>(rows[0].size()), static_cast<int>(rows.size()), 24);
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) b.SetPixel(x, y, rows[y][x]);
  return b;
}

TRGBQuad Rgb(int r, int g, int b) { return MakeRGBQuad(uint8_t(r), uint8_t(g), uint8_t(b)); }

// Converts a one-pixel picture at 8 bits and returns that pixel's palette index.
int SingleIndex(TRGBQuad colour, TColorReduction reduction, TDitherMode dither = dmNearest) {
  return QuantizeBitmap(Picture({{colour}}), reduction, dither, nullptr, 8).PixelIndex(0, 0);
}

}  // namespace

// Monochrome splits grey at 128 and sends pure red to black; in grey scale, full red alone gives
// 76 and full blue alone 28. Windows20 picks the nearest static colour: (250,0,5) goes to entry
// 13, (255,0,0), and (190,218,190) to entry 8, (192,220,192).
TEST(QuantizeBitmap, FixedLookupsMatchTheirRules) {
  const struct {
    TColorReduction reduction;
    TRGBQuad colour;
    int index;
  } cases[] = {
      {rmMonochrome, Rgb(127, 127, 127), 0},  {rmMonochrome, Rgb(128, 128, 128), 1},
      {rmMonochrome, Rgb(255, 0, 0), 0},      {rmGrayScale, Rgb(255, 255, 255), 255},
      {rmGrayScale, Rgb(255, 0, 0), 76},      {rmGrayScale, Rgb(0, 0, 255), 28},
      {rmNetscape, Rgb(47, 48, 252), 11},     {rmNetscape, Rgb(255, 255, 255), 215},
      {rmWindowsGray, Rgb(100, 100, 100), 1}, {rmWindowsGray, Rgb(250, 240, 230), 3},
      {rmWindows20, Rgb(250, 0, 5), 13},      {rmWindows20, Rgb(190, 218, 190), 8},
  };
  for (const auto& c : cases)
    EXPECT_EQ(SingleIndex(c.colour, c.reduction), c.index)
        << c.reduction << " (" << int(c.colour.Red) << "," << int(c.colour.Green) << "," << int(c.colour.Blue) << ")";
}

TEST(QuantizeBitmap, ResultIsEightBitWithPaletteThenBlack) {
  const TBitmap source =
      Picture({{Rgb(47, 48, 252), Rgb(1, 2, 3), Rgb(200, 100, 50)}, {Rgb(9, 9, 9), Rgb(0, 0, 0), Rgb(255, 255, 255)}});
  // Six pixels of different colours run through Floyd–Steinberg, so the error spreads across both
  // rows.
  const TBitmap result = QuantizeBitmap(source, rmNetscape, dmFloydSteinberg, nullptr, 8);
  ASSERT_EQ(result.BitsPerPixel(), 8);
  EXPECT_EQ(result.Width(), 3);
  EXPECT_EQ(result.Height(), 2);
  ASSERT_EQ(result.Palette().size(), 256u);
  const TPaletteEntries netscape = NetscapePalette();
  // The 216 Netscape entries are followed by 40 black ones up to 256.
  for (int i = 0; i < 256; ++i) EXPECT_EQ(result.Palette()[i], i < 216 ? netscape[i] : Rgb(0, 0, 0)) << i;
  EXPECT_EQ(result.Palette()[11], Rgb(0, 51, 255));
}

// A 4-bit source is read through its own palette: index 1 means (128,128,128), so monochrome gives
// 1, and index 2 means (127,127,127), giving 0. A 32-bit source with the same colours gives the
// same result.
TEST(QuantizeBitmap, SourceOfAnyDepthIsReadAsTrueColour) {
  TBitmap indexed(2, 1, 4);
  indexed.Palette() = {Rgb(0, 0, 0), Rgb(128, 128, 128), Rgb(127, 127, 127)};
  indexed.SetPixelIndex(0, 0, 1);
  indexed.SetPixelIndex(1, 0, 2);
  TBitmap wide(2, 1, 32);
  wide.SetPixel(0, 0, Rgb(128, 128, 128));
  wide.SetPixel(1, 0, Rgb(127, 127, 127));
  for (const TBitmap* source : {&indexed, &wide}) {
    const TBitmap result = QuantizeBitmap(*source, rmMonochrome, dmNearest, nullptr, 8);
    EXPECT_EQ(result.PixelIndex(0, 0), 1);
    EXPECT_EQ(result.PixelIndex(1, 0), 0);
  }
}

// rmNone returns 24-bit pixels taken through the source's palette; the unset pixel 0 reads as
// palette entry 0, (10,20,30).
TEST(QuantizeBitmap, NoneGivesATrueColourCopy) {
  TBitmap indexed(2, 1, 8);
  indexed.Palette() = {Rgb(10, 20, 30), Rgb(40, 50, 60)};
  indexed.SetPixelIndex(1, 0, 1);
  const TBitmap copy = QuantizeBitmap(indexed, rmNone, dmNearest, nullptr, 8);
  ASSERT_EQ(copy.BitsPerPixel(), 24);
  EXPECT_EQ(copy.Pixel(0, 0), Rgb(10, 20, 30));
  EXPECT_EQ(copy.Pixel(1, 0), Rgb(40, 50, 60));

  const TBitmap source = Picture({{Rgb(1, 2, 3)}, {Rgb(4, 5, 6)}});
  // Floyd–Steinberg is passed but the copy stays unchanged.
  const TBitmap same = QuantizeBitmap(source, rmNone, dmFloydSteinberg, nullptr, 8);
  ASSERT_EQ(same.BitsPerPixel(), 24);
  EXPECT_EQ(same.Pixel(0, 1), Rgb(4, 5, 6));
}

// Reduction values 10 and 15 and dither value 7 give an empty bitmap rather than an error.
TEST(QuantizeBitmap, UnknownModesGiveAnEmptyResult) {
  const TBitmap source = Picture({{Rgb(1, 2, 3)}});
  EXPECT_TRUE(QuantizeBitmap(source, static_cast<TColorReduction>(10), dmNearest, nullptr, 8).Empty());
  EXPECT_TRUE(QuantizeBitmap(source, static_cast<TColorReduction>(15), dmFloydSteinberg, nullptr, 8).Empty());
  EXPECT_TRUE(QuantizeBitmap(source, rmNetscape, static_cast<TDitherMode>(7), nullptr, 8).Empty());
}

TEST(QuantizeBitmap, EmptySourceIsAnError) {
  // Zero width, zero height and a default bitmap each throw GIFException with the same message;
  // FAIL runs only when nothing is thrown.
  for (const TBitmap& source : {TBitmap(0, 5, 24), TBitmap(5, 0, 24), TBitmap()}) {
    try {
      QuantizeBitmap(source, rmNetscape, dmNearest, nullptr, 8);
      FAIL() << "no error";
    } catch (const GIFException& e) {
      EXPECT_STREQ(e.what(), "Invalid image dimensions");
    }
  }
}

TEST(QuantizeBitmap, QuantizeRejectsBitsOutsideThreeToEight) {
  const TBitmap source = Picture({{Rgb(1, 2, 3)}});
  // Bits of 2 and 9 throw for rmQuantize; at 3 bits a one-colour picture keeps its exact colour as
  // entry 0.
  for (int bits : {2, 9}) EXPECT_THROW(QuantizeBitmap(source, rmQuantize, dmNearest, nullptr, bits), GIFException);
  EXPECT_EQ(QuantizeBitmap(source, rmQuantize, dmNearest, nullptr, 3).Palette()[0], Rgb(1, 2, 3));
  // Other modes do not read the bits.
  EXPECT_NO_THROW(QuantizeBitmap(source, rmNetscape, dmNearest, nullptr, 0));
}

TEST(QuantizeBitmap, SuppliedPaletteIsCopied) {
  // Entries 1 and 2 are equal, so the tie rule decides which index blue gets.
  const TPaletteEntries palette = {Rgb(255, 0, 0), Rgb(0, 0, 255), Rgb(0, 0, 255)};
  const TBitmap source = Picture({{Rgb(10, 10, 200), Rgb(200, 10, 10)}});
  const TBitmap result = QuantizeBitmap(source, rmPalette, dmNearest, &palette, 8);
  EXPECT_EQ(result.PixelIndex(0, 0), 1);  // the tie between 1 and 2 goes to the lower index
  EXPECT_EQ(result.PixelIndex(1, 0), 0);
  // The three supplied entries are copied as given, duplicate included, and entry 3 onward is
  // black padding.
  EXPECT_EQ(result.Palette()[2], Rgb(0, 0, 255));
  EXPECT_EQ(result.Palette()[3], Rgb(0, 0, 0));
}

// rmPalette with a null palette does not throw: the result is 8-bit, its 256 entries are all
// black, and every pixel is 0.
TEST(QuantizeBitmap, MissingPaletteWritesNoPixels) {
  const TBitmap source = Picture({{Rgb(10, 10, 200), Rgb(200, 10, 10)}});
  const TBitmap result = QuantizeBitmap(source, rmPalette, dmFloydSteinberg, nullptr, 8);
  ASSERT_EQ(result.BitsPerPixel(), 8);
  EXPECT_EQ(result.Palette(), TPaletteEntries(256, Rgb(0, 0, 0)));
  EXPECT_EQ(result.PixelIndex(0, 0), 0);
  EXPECT_EQ(result.PixelIndex(1, 0), 0);
}
