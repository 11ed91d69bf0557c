// Every still format written by the toolkit and read back by an independent
// reader (Pillow, through tests/media/image_probe.py) in one batch.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>

#include "media/image_error.h"
#include "media/image_probe_runner.h"
#include "media/image_view.h"

using namespace cw;
namespace fs = std::filesystem;

namespace {

// There are only five distinct colours, so 8-bit and 4-bit palettes can hold every one of them
// exactly.
const TRGBQuad kRed = MakeRGBQuad(200, 30, 40);
const TRGBQuad kBlue = MakeRGBQuad(20, 40, 220);
const TRGBQuad kWhite = MakeRGBQuad(255, 255, 255);
const TRGBQuad kDark = MakeRGBQuad(10, 10, 10);
const TRGBQuad kLight = MakeRGBQuad(150, 230, 150);

// Vertical bands of five colours under a white top row: odd width for row
// padding, runs for run-length coding, colours clearly dark or light.
TBitmap Bands(int width, int height) {
  TBitmap b(width, height, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // For width 13 each band is one column wide (red at 0 to 2, blue at 3 to 5, white at 6 to 8,
      // dark at 9 and 10, light at 11 and 12). For width 140 the bands are about 11 columns wide,
      // which gives longer runs.
      const int band = x * 13 / width;
      TRGBQuad c = band < 3 ? kRed : band < 6 ? kBlue : band < 9 ? kWhite : band < 11 ? kDark : kLight;
      b.SetPixel(x, y, y == 0 ? kWhite : c);
    }
  return b;
}

// pcExact compares every pixel, and pcBlackWhite expects the two-level picture a 1-bit file keeps.
// pcTransparentWhite expects white to read back as fully transparent black, and pcNone skips the
// pixel comparison.
enum TPixelCheck { pcExact, pcBlackWhite, pcTransparentWhite, pcNone };

// Gives eight hex digits per pixel (red, green, blue, alpha) in y-then-x order, the layout
// FirstPixelDifference steps through eight characters at a time. Alpha is 255 unless the check
// makes the pixel transparent.
std::string RGBAHex(const TBitmap& b, TPixelCheck check) {
  std::string out;
  char text[9];
  for (int y = 0; y < b.Height(); ++y)
    for (int x = 0; x < b.Width(); ++x) {
      TRGBQuad c = b.Pixel(x, y);
      int alpha = 255;
      // kWhite and kLight read as white at one bit, and every other colour reads as black.
      if (check == pcBlackWhite) c = (c == kWhite || c == kLight) ? kWhite : MakeRGBQuad(0, 0, 0);
      if (check == pcTransparentWhite && c == kWhite) c = MakeRGBQuad(0, 0, 0), alpha = 0;
      // The buffer holds eight digits plus the terminating zero.
      std::snprintf(text, sizeof text, "%02x%02x%02x%02x", c.Red, c.Green, c.Blue, alpha);
      out += text;
    }
  return out;
}

// File is both the name written in the temporary folder and the key the probe reports under,
// because the probe keys its facts by file name without the folder. So every case needs a distinct
// name.
struct TWriteCase {
  std::string File;
  int Width, Height;
  std::function<void(TImageView&)> Prepare;  // parameters and extras before the write
  // Only the listed keys are checked, and a "size" entry replaces the default check against Width
  // x Height.
  std::map<std::string, std::string> Facts;
  TPixelCheck Check;
};

// For example, 8 bits and 3 samples ask for 24-bit colour, 8 bits and 1 sample for a palette, and
// 1 bit and 1 sample for black and white.
void Depth(TImageView& v, int bits, int samples) {
  v.IO.Params.BitsPerSample = bits;
  v.IO.Params.SamplesPerPixel = samples;
}

std::vector<TWriteCase> Cases() {
  // Each factory returns a closure that captures its arguments by value, so each case carries its
  // own settings until the write.
  auto depth = [](int bits, int samples) { return [=](TImageView& v) { Depth(v, bits, samples); }; };
  auto tga = [](int bits, int samples, bool rle) {
    return [=](TImageView& v) {
      Depth(v, bits, samples);
      v.IO.Params.TGA_Compressed = rle;
    };
  };
  auto tiff = [](int bits, int samples, TIOTIFFCompression c) {
    return [=](TImageView& v) {
      Depth(v, bits, samples);
      v.IO.Params.TIFF_Compression = c;
      v.IO.Params.TIFF_JPEGQuality = 90;
    };
  };
  auto ico = [](int size, int bits, bool transparent) {
    return [=](TImageView& v) {
      // Only the first icon entry is set, and its size is independent of the 13x7 or 32x32 source.
      // That is why the 16 and 64 icons expect their own size and skip the pixel check.
      v.IO.Params.ICO_Sizes[0] = TIconSize{size, size};
      v.IO.Params.ICO_BitCount[0] = bits;
      // Exact white becomes transparent, which matches the pcTransparentWhite expectation.
      if (transparent) v.Proc.SetTransparentColors(kWhite, kWhite, 0);
    };
  };
  // Cases() is called both when the files are written and when they are checked, so it has to
  // build the same list each time.
  return {
      {"b24.bmp", 13, 7, depth(8, 3), {{"bmp_bits", "24"}, {"mode", "RGB"}}, pcExact},
      {"b8.bmp", 13, 7, depth(8, 1), {{"bmp_bits", "8"}, {"mode", "P"}}, pcExact},
      {"b4.bmp", 13, 7, depth(4, 1), {{"bmp_bits", "4"}, {"mode", "P"}}, pcExact},
      {"b1.bmp", 13, 7, depth(1, 1), {{"bmp_bits", "1"}, {"bmp_colours", "2"}}, pcBlackWhite},
      {"t24.tga", 13, 7, tga(8, 3, false), {{"tga_type", "2"}, {"tga_depth", "24"}}, pcExact},
      {"t24r.tga", 13, 7, tga(8, 3, true), {{"tga_type", "10"}, {"tga_depth", "24"}}, pcExact},
      {"t8.tga", 13, 7, tga(8, 1, false), {{"tga_type", "1"}, {"tga_depth", "8"}, {"mode", "P"}}, pcExact},
      {"t8r.tga", 140, 3, tga(8, 1, true), {{"tga_type", "9"}, {"tga_depth", "8"}}, pcExact},
      {"t1.tga", 13, 7, tga(1, 1, false), {{"tga_type", "3"}, {"mode", "L"}}, pcBlackWhite},
      {"t1r.tga", 13, 7, tga(1, 1, true), {{"tga_type", "11"}, {"mode", "L"}}, pcBlackWhite},
      {"f24.tif", 13, 7, tiff(8, 3, ioTIFF_UNCOMPRESSED), {{"tiff_compression", "raw"}, {"mode", "RGB"}}, pcExact},
      {"f24l.tif", 13, 7, tiff(8, 3, ioTIFF_LZW), {{"tiff_compression", "tiff_lzw"}, {"mode", "RGB"}}, pcExact},
      {"f24z.tif", 13, 7, tiff(8, 3, ioTIFF_ZIP), {{"tiff_compression", "tiff_adobe_deflate"}}, pcExact},
      {"f24j.tif", 16, 16, tiff(8, 3, ioTIFF_JPEG), {{"tiff_compression", "jpeg"}, {"mode", "RGB"}}, pcNone},
      {"f8.tif",
       13,
       7,
       tiff(8, 1, ioTIFF_LZW),
       {{"tiff_compression", "tiff_lzw"}, {"mode", "P"}, {"tiff_bits", "8"}},
       pcExact},
      {"f1.tif", 13, 7, tiff(1, 1, ioTIFF_UNCOMPRESSED), {{"tiff_compression", "raw"}, {"mode", "1"}}, pcBlackWhite},
      // JPEG cannot code one bit: LZW keeps the picture.
      {"f1j.tif", 13, 7, tiff(1, 1, ioTIFF_JPEG), {{"tiff_compression", "tiff_lzw"}, {"mode", "1"}}, pcBlackWhite},
      {"p8.pcx",
       13,
       7,
       depth(8, 1),
       {{"pcx_bits", "8"}, {"pcx_planes", "1"}, {"mode", "P"}, {"palette_size", "256"}},
       pcExact},
      {"n24.png",
       13,
       7,
       [](TImageView& v) {
         Depth(v, 8, 3);
         v.IO.Params.PNG_Filter = ioPNG_FILTER_PAETH;
         v.IO.Params.PNG_Compression = 9;
       },
       {{"png_colortype", "2"}, {"png_filters", "4"}, {"zlib_level", "3"}},
       pcExact},
      {"n8.png", 13, 7, depth(8, 1), {{"png_colortype", "3"}, {"png_depth", "8"}, {"png_filters", "0"}}, pcExact},
      {"j90.jpg",
       13,
       7,
       [](TImageView& v) {
         v.IO.Params.JPEG_Quality = 90;
         // The probe joins make, model and software with "|", so j50, written without EXIF,
         // expects "||".
         v.IO.Params.EXIF_Make = "KVT";
         v.IO.Params.EXIF_Model = "Quillmark";
         v.IO.Params.EXIF_Software = "Clipweaver";
         v.IO.Params.EXIF_HasEXIFData = true;
         Depth(v, 1, 1);  // a JPEG is always true colour
       },
       {{"mode", "RGB"}, {"jpeg_q0", "3"}, {"exif", "KVT|Quillmark|Clipweaver"}},
       pcNone},
      {"j50.jpg",
       13,
       7,
       [](TImageView& v) { v.IO.Params.JPEG_Quality = 50; },
       {{"mode", "RGB"}, {"jpeg_q0", "16"}, {"exif", "||"}},
       pcNone},
      {"i16.ico",
       13,
       7,
       ico(16, 4, false),
       {{"ico_count", "1"}, {"ico_entries", "16x16x4/4"}, {"size", "16x16"}},
       pcNone},
      {"i64.ico",
       13,
       7,
       ico(64, 8, false),
       {{"ico_count", "1"}, {"ico_entries", "64x64x8/8"}, {"size", "64x64"}},
       pcNone},
      {"i32t.ico", 32, 32, ico(32, 32, true), {{"ico_entries", "32x32x32/32"}, {"mode", "RGBA"}}, pcTransparentWhite},
      {"i32t8.ico", 32, 32, ico(32, 8, true), {{"ico_entries", "32x32x8/8"}}, pcTransparentWhite},
      {"i32t4.ico", 32, 32, ico(32, 4, true), {{"ico_entries", "32x32x4/4"}}, pcTransparentWhite},
      {"i32.ico", 32, 32, ico(32, 32, false), {{"ico_entries", "32x32x32/32"}}, pcExact},
      {"g8.gif", 13, 7, depth(8, 3), {{"format", "GIF"}, {"mode", "P"}}, pcExact},
  };
}

// Every file is written and probed once per suite, so Python starts only once. The tests then read
// the shared Facts and Folder.
class ImageWriters : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Adding the process id keeps concurrent runs apart, and removing the folder first clears
    // anything an earlier process with the same id left behind.
    Folder = fs::temp_directory_path() / ("cw_image_writers_" + std::to_string(::getpid()));
    fs::remove_all(Folder);
    fs::create_directories(Folder);
    std::vector<fs::path> files;
    for (const TWriteCase& c : Cases()) {
      TImageView view;
      view.IO.Bitmap() = Bands(c.Width, c.Height);
      c.Prepare(view);
      files.push_back(Folder / c.File);
      // The format is chosen from the file extension.
      view.IO.SaveToFile(files.back().string());
    }
    // If Python cannot be started, Facts stays empty, and every case then fails on the missing
    // "size" fact.
    Facts = probe::ProbeImages(files);
  }
  static void TearDownTestSuite() { fs::remove_all(Folder); }

  static inline fs::path Folder;
  static inline probe::TProbeFacts Facts;
};

}  // namespace

TEST_F(ImageWriters, IndependentReaderSeesSizeDepthCompressionAndPixels) {
  for (const TWriteCase& c : Cases()) {
    SCOPED_TRACE(c.File);
    // Using operator[] gives an empty map for a file the probe did not report, so the test fails
    // at the "size" assertion instead of throwing.
    const auto& facts = Facts[c.File];
    // The probe reports an "error" fact for a file its reader could not open, and its text becomes
    // the failure message.
    ASSERT_EQ(facts.count("error"), 0u) << facts.at("error");
    ASSERT_TRUE(facts.count("size"));
    // Icons are written at their own size, so their expected "size" fact replaces the source size.
    if (!c.Facts.count("size")) {
      EXPECT_EQ(facts.at("size"), std::to_string(c.Width) + "x" + std::to_string(c.Height));
    }
    for (const auto& [key, value] : c.Facts) {
      ASSERT_TRUE(facts.count(key)) << key;
      EXPECT_EQ(facts.at(key), value) << key;
    }
    if (c.Check != pcNone) {
      // The expected pixels are rebuilt from the same Bands picture, and an empty difference means
      // every pixel agrees.
      EXPECT_EQ(probe::FirstPixelDifference(facts.at("pixels"), RGBAHex(Bands(c.Width, c.Height), c.Check)), "");
    }
  }
}

TEST_F(ImageWriters, SaveToFileRejectsAnUnknownExtension) {
  TImageView view;
  view.IO.Bitmap() = Bands(4, 4);
  EXPECT_THROW(view.IO.SaveToFile((Folder / "x.webp").string()), ImageException);
  // Rejecting the name happens before anything is created on disk.
  EXPECT_FALSE(fs::exists(Folder / "x.webp"));
}

TEST_F(ImageWriters, FailedWritesLeaveNoFileBehind) {
  TImageView view;
  view.IO.Bitmap() = Bands(4, 4);
  // The parent folder does not exist, so the write fails without creating any file.
  EXPECT_THROW(view.IO.SaveToFilePNG((Folder / "missing" / "a.png").string()), ImageException);

  // The rename onto a folder fails after the data is written: the temporary goes.
  const char* const extensions[] = {".bmp", ".png", ".jpg", ".tif", ".tga", ".pcx", ".ico", ".gif"};
  // Each blocker is a folder holding a subfolder, so renaming a finished temporary file onto that
  // name fails.
  for (const char* ext : extensions) fs::create_directories(Folder / (std::string("blocker") + ext) / "inside");
  // The count includes the probed files and the blockers. An unchanged count afterwards shows that
  // each failed write removed its temporary file.
  const auto entries = std::distance(fs::directory_iterator(Folder), fs::directory_iterator());
  for (const char* ext : extensions)
    EXPECT_THROW(view.IO.SaveToFile((Folder / (std::string("blocker") + ext)).string()), ImageException) << ext;
  EXPECT_EQ(std::distance(fs::directory_iterator(Folder), fs::directory_iterator()), entries);

  // An existing file is replaced whole.
  const fs::path existing = Folder / "again.bmp";
  view.IO.SaveToFileBMP(existing.string());
  view.IO.Bitmap() = Bands(8, 8);
  view.IO.SaveToFileBMP(existing.string());
  // 14 file-header bytes plus 40 info-header bytes plus 8 rows of 8 pixels at 3 bytes each (24
  // bytes, already a multiple of 4, so no padding). The smaller first picture would leave a
  // different size if it had not been replaced whole.
  EXPECT_EQ(fs::file_size(existing), 14u + 40u + 8u * 24u);
}
