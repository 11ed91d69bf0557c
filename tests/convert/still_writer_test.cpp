// Stills of a run written one after another through one image view (its save
// parameters persist between writes, as in the program) and read back by Pillow.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

#include "convert/still_writer.h"
#include "media/image_error.h"
#include "media/image_probe_runner.h"

using namespace cw;
namespace fs = std::filesystem;

namespace {

// The transparent-key colour; RGBAHex blanks only exact matches, and kNearKey differs by one blue
// step so a looser match would show up as wrong pixels.
const TRGBQuad kKey = MakeRGBQuad(255, 0, 255);
const TRGBQuad kNearKey = MakeRGBQuad(255, 0, 254);

// Colour bands with a block of the transparent-key colour and one of a colour
// just beside it (or, without `nearKey`, of the key too).
TBitmap Picture(int size, bool nearKey = true) {
  TBitmap b(size, size, 24);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      // Three vertical bands by thirds of the width; for size 32 that is red for x below 10, light
      // grey for x below 21, blue for the rest.
      TRGBQuad c = x < size / 3       ? MakeRGBQuad(200, 30, 40)
                   : x < 2 * size / 3 ? MakeRGBQuad(240, 240, 240)
                                      : MakeRGBQuad(20, 40, 220);
      // The top quarter (rows 0 to 7 at size 32) is the key colour on the left half and the
      // near-key colour on the right, or key across the whole row when nearKey is false.
      if (y < size / 4) c = x < size / 2 || !nearKey ? kKey : kNearKey;
      b.SetPixel(x, y, c);
    }
  return b;
}

// Grey 100 for the 1-bit BMP cases: the plain threshold turns it all black, while error diffusion
// mixes in white.
TBitmap UniformGrey(int size) {
  TBitmap b(size, size, 24);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) b.SetPixel(x, y, MakeRGBQuad(100, 100, 100));
  return b;
}

// Builds the expected pixels as Pillow reports them: eight hex digits per pixel, row by row, alpha
// always ff; with keyTransparent, exact kKey pixels become fully transparent zeros.
std::string RGBAHex(const TBitmap& b, bool keyTransparent) {
  std::string out;
  // Eight digits plus the terminator snprintf writes.
  char text[9];
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      const TRGBQuad c = b.Pixel(x, y);
      if (keyTransparent && c == kKey) std::snprintf(text, sizeof text, "00000000");
      else std::snprintf(text, sizeof text, "%02x%02x%02x%02x", c.Red, c.Green, c.Blue, 255);
      out += text;
    }
  return out;
}

// One still to write: Choose changes the shared settings, Facts are the probe values that must
// match, and Make supplies the bitmap, defaulting to a 32-pixel Picture.
struct TStillCase {
  std::string File;
  std::function<void(ConversionSettings&)> Choose;
  std::map<std::string, std::string> Facts;
  std::function<TBitmap()> Make = [] { return Picture(32); };
  std::string Pixels = {};  // expected RGBA hex, empty: not compared
};

// Order matters: the cases run in sequence on one settings object, so each inherits every earlier
// choice (i32on keeps the size, colour depth and swatch i32off set; i32on8 keeps transparency on).
// StuckiDithers also reads Cases()[1], so inserting a case before b1.bmp breaks it.
std::vector<TStillCase> Cases() {
  return {
      {"a.jpg",
       [](ConversionSettings& s) { s.JpegQuality = 75; },
       {{"format", "JPEG"}, {"mode", "RGB"}, {"jpeg_q0", "8"}, {"exif", "KVT|Quillmark|Clipweaver"}}},
      {"b1.bmp",
       [](ConversionSettings& s) { s.BmpColors = bcBlackWhite; },
       {{"bmp_bits", "1"}, {"bmp_colours", "2"}},
       [] { return UniformGrey(16); },
       RGBAHex(TBitmap(16, 16, 24), false)},
      {"b1d.bmp",
       [](ConversionSettings& s) { s.BmpColors = bcBlackWhiteDithered; },
       {{"bmp_bits", "1"}, {"bmp_colours", "2"}},
       [] { return UniformGrey(16); }},
      {"b4.bmp", [](ConversionSettings& s) { s.BmpColors = bc16Colors; }, {{"bmp_bits", "4"}}},
      {"b8.bmp", [](ConversionSettings& s) { s.BmpColors = bc256Colors; }, {{"bmp_bits", "8"}}},
      // PNG after a palette BMP: still 24-bit colour, Paeth rows, strongest zlib level.
      {"c.png",
       [](ConversionSettings&) {},
       {{"png_colortype", "2"}, {"png_filters", "4"}, {"zlib_level", "3"}},
       [] { return Picture(32); },
       RGBAHex(Picture(32), false)},
      {"b24.bmp", [](ConversionSettings& s) { s.BmpColors = bc24Bit; }, {{"bmp_bits", "24"}}},
      {"t1.tga", [](ConversionSettings& s) { s.TgaColors = tgMonochrome; }, {{"tga_type", "3"}}},
      {"t8r.tga",
       [](ConversionSettings& s) {
         s.TgaColors = tg256Colors;
         s.TgaCompression = true;
       },
       {{"tga_type", "9"}, {"tga_depth", "8"}}},
      {"t24r.tga",
       [](ConversionSettings& s) {
         s.TgaColors = tg24Bit;
         s.TgaCompression = true;
       },
       {{"tga_type", "10"}, {"tga_depth", "24"}},
       [] { return Picture(32); },
       RGBAHex(Picture(32), false)},
      // TIFF JPEG always uses quality 90, whatever the JPEG choice says.
      {"fj.tif",
       [](ConversionSettings& s) {
         s.TiffColors = tf24Bit;
         s.TiffCompression = tcJPEG;
         s.JpegQuality = 30;
       },
       {{"tiff_compression", "jpeg"}, {"tiff_jpeg_q0", "3"}}},
      {"fl1.tif",
       [](ConversionSettings& s) {
         s.TiffColors = tfMonochrome;
         s.TiffCompression = tcLZW;
       },
       {{"tiff_compression", "tiff_lzw"}, {"mode", "1"}}},
      {"fz8.tif",
       [](ConversionSettings& s) {
         s.TiffColors = tf256Colors;
         s.TiffCompression = tcZIP;
       },
       {{"tiff_compression", "tiff_adobe_deflate"}, {"mode", "P"}}},
      {"fn.tif",
       [](ConversionSettings& s) {
         s.TiffColors = tf24Bit;
         s.TiffCompression = tcNone;
       },
       {{"tiff_compression", "raw"}, {"mode", "RGB"}}},
      {"p.pcx", [](ConversionSettings&) {}, {{"pcx_bits", "8"}, {"pcx_planes", "1"}}},
      {"i16.ico",
       [](ConversionSettings& s) {
         s.IcoSize = 16;
         s.IcoColors = ic16Colors;
       },
       {{"ico_count", "1"}, {"ico_entries", "16x16x4/4"}}},
      {"i64.ico",
       [](ConversionSettings& s) {
         s.IcoSize = 64;
         s.IcoColors = ic256Colors;
       },
       {{"ico_count", "1"}, {"ico_entries", "64x64x8/8"}}},
      // The swatch colour only counts with transparency on, and only exactly.
      {"i32off.ico",
       [](ConversionSettings& s) {
         s.IcoSize = 32;
         s.IcoColors = ic16MColors;
         s.IcoTransparentColor = MakeColor(255, 0, 255);
       },
       {{"ico_entries", "32x32x32/32"}},
       [] { return Picture(32); },
       RGBAHex(Picture(32), false)},
      {"i32on.ico",
       [](ConversionSettings& s) { s.IcoTransparent = true; },
       {{"ico_entries", "32x32x32/32"}},
       [] { return Picture(32); },
       RGBAHex(Picture(32), true)},
      {"i32on8.ico",
       [](ConversionSettings& s) { s.IcoColors = ic256Colors; },
       {{"ico_entries", "32x32x8/8"}},
       [] { return Picture(32); },
       RGBAHex(Picture(32), true)},
      // Colour reduction may merge the two neighbouring colours; four stay exact.
      {"g.gif",
       [](ConversionSettings&) {},
       {{"format", "GIF"}, {"mode", "P"}},
       [] { return Picture(32, false); },
       RGBAHex(Picture(32, false), false)},
      // Later JPEGs carry the block the first one set.
      {"z.jpg",
       [](ConversionSettings& s) { s.JpegQuality = 90; },
       {{"jpeg_q0", "3"}, {"exif", "KVT|Quillmark|Clipweaver"}}},
  };
}

class StillWriter : public ::testing::Test {
 protected:
  // All stills are written and probed once for the whole suite, and every test only reads Facts.
  static void SetUpTestSuite() {
    // The process id in the folder name keeps concurrent runs apart; any leftover folder is
    // removed first.
    Folder = fs::temp_directory_path() / ("cw_still_writer_" + std::to_string(::getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    TImageView view;  // one view for the whole run, like the program's work image
    ConversionSettings settings;
    std::vector<fs::path> files;
    for (const TStillCase& c : Cases()) {
      // Settings are never reset, so this applies on top of all earlier cases.
      c.Choose(settings);
      view.IO.Bitmap() = c.Make();
      files.push_back(Folder / c.File);
      // The same view is reused on purpose: its save parameters carry over from one format to the
      // next, which the c.png and z.jpg expectations check.
      WriteStill(view, settings, files.back().string());
    }
    // A view whose maker is already set keeps it.
    TImageView other;
    // This view's maker is filled before writing, so WriteStill must leave its EXIF fields alone;
    // the settings are still those left by the last case.
    other.IO.Bitmap() = Picture(8);
    other.IO.Params.EXIF_Make = "Other";
    other.IO.Params.EXIF_HasEXIFData = true;
    files.push_back(Folder / "other.JPG");
    WriteStill(other, settings, files.back().string());
    // A single probe call reads every file back; its results are keyed by file name.
    Facts = probe::ProbeImages(files);
  }
  static void TearDownTestSuite() { fs::remove_all(Folder); }

  static inline fs::path Folder;
  static inline probe::TProbeFacts Facts;
};

}  // namespace

// Checks each case in turn: the file probed without error, every listed fact matches, and pixels
// are compared only where the case gives expected ones.
TEST_F(StillWriter, EachFormatCarriesItsChoices) {
  for (const TStillCase& c : Cases()) {
    SCOPED_TRACE(c.File);
    const auto& facts = Facts[c.File];
    ASSERT_EQ(facts.count("error"), 0u) << facts.at("error");
    for (const auto& [key, value] : c.Facts) {
      ASSERT_TRUE(facts.count(key)) << key;
      EXPECT_EQ(facts.at(key), value) << key;
    }
    if (!c.Pixels.empty()) {
      EXPECT_EQ(probe::FirstPixelDifference(facts.at("pixels"), c.Pixels), "");
    }
  }
}

TEST_F(StillWriter, StuckiDithersWhatNearestThresholds) {
  // Uniform grey 100: all black with the hard threshold, a black-and-white
  // pattern with Stucki error diffusion.
  const std::string black = Cases()[1].Pixels;
  // The same grey input as b1.bmp, written with the dithered setting.
  const std::string dithered = Facts["b1d.bmp"]["pixels"];
  EXPECT_EQ(Facts["b1.bmp"]["pixels"], black);
  // Dithering must produce both white and black pixels, not one flat colour.
  EXPECT_NE(dithered.find("ffffffff"), std::string::npos);
  EXPECT_NE(dithered.find("000000ff"), std::string::npos);
}

// The preset maker survives, and the other two fields stay empty rather than being filled in.
TEST_F(StillWriter, ExifFieldsAreSetOnlyWhileTheMakerIsEmpty) { EXPECT_EQ(Facts["other.JPG"]["exif"], "Other||"); }

// A separate view and default settings, so this test does not depend on the suite's shared state.
TEST_F(StillWriter, UnknownExtensionIsAnError) {
  TImageView view;
  view.IO.Bitmap() = Picture(4);
  // An extension WriteStill does not handle has to throw instead of writing anything.
  EXPECT_THROW(WriteStill(view, ConversionSettings{}, (Folder / "x.webp").string()), ImageException);
}
