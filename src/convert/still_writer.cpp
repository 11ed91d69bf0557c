/*
 * Writes the work image held by a TImageView to one still file, with the format chosen by the file
 * name's extension. WriteStill lower-cases the extension and hands off to a per-format helper, or
 * sets the few PNG, PCX and GIF parameters inline. Each path fills fields of the view's shared
 * IO.Params and then calls that format's save method with the caller's replace rule. The same
 * params object serves every write, so a field a format does not set keeps what the last write
 * left there. For that reason each path sets the depth itself.
 */
#include "convert/still_writer.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "media/image_depth.h"
#include "media/image_error.h"
#include "picture/black_white.h"

namespace cw {

namespace {

// Bits per sample times samples per pixel gives the saved depth: 1x1 is black and white, 4x1 is 16
// colours, 8x1 is 256 colours and 8x3 is 24-bit colour.
void SetDepth(TImageParams& params, int bitsPerSample, int samplesPerPixel) {
  params.BitsPerSample = bitsPerSample;
  params.SamplesPerPixel = samplesPerPixel;
}

void WriteJpeg(TImageView& view, const ConversionSettings& settings, const std::string& fileName, TReplaceRule rule) {
  TImageParams& p = view.IO.Params;
  // Qualities outside the range are pulled in, so 0 becomes 1 and 150 becomes 100.
  p.JPEG_Quality = std::clamp(settings.JpegQuality, 1, 100);
  // The block is filled once, by the first JPEG; later ones carry the same.
  if (p.EXIF_Make.empty()) {
    p.EXIF_Make = "KVT";
    p.EXIF_Model = "Quillmark";
    p.EXIF_Software = "Clipweaver";
    p.EXIF_HasEXIFData = true;
  }
  SetDepth(p, 8, 3);
  view.IO.SaveToFileJpeg(fileName, rule);
}

void WriteBmp(TImageView& view, const ConversionSettings& settings, const std::string& fileName, TReplaceRule rule) {
  TImageParams& p = view.IO.Params;
  switch (settings.BmpColors) {
    case bcBlackWhite:
    case bcBlackWhiteDithered: {
      TBitmap& image = view.IO.Bitmap();
      // The two black-and-white choices differ only in the mode passed: dmNearest for bcBlackWhite
      // and dmStucki for the dithered one. The image is then converted to 1 bit to match the 1x1
      // depth set below.
      ReduceToBlackAndWhite(image, settings.BmpColors == bcBlackWhite ? dmNearest : dmStucki);
      image = ConvertToSaveDepth(image, 1, 1);
      SetDepth(p, 1, 1);
      break;
    }
    case bc16Colors:
      SetDepth(p, 4, 1);
      break;
    case bc256Colors:
      SetDepth(p, 8, 1);
      break;
    // Any other value, 24-bit included, saves in 24-bit colour.
    default:
      SetDepth(p, 8, 3);
      break;
  }
  view.IO.SaveToFileBMP(fileName, rule);
}

// Monochrome, 256 colours or 24-bit, as TGA and TIFF offer them.
void SetThreeWayDepth(TImageParams& p, int choice) {
  // Any choice other than 0 or 1, including a negative one, falls through to 24-bit.
  if (choice == 0) SetDepth(p, 1, 1);
  else if (choice == 1) SetDepth(p, 8, 1);
  else SetDepth(p, 8, 3);
}

void WriteTga(TImageView& view, const ConversionSettings& settings, const std::string& fileName, TReplaceRule rule) {
  SetThreeWayDepth(view.IO.Params, settings.TgaColors);
  view.IO.Params.TGA_Compressed = settings.TgaCompression;
  view.IO.SaveToFileTGA(fileName, rule);
}

void WriteTiff(TImageView& view, const ConversionSettings& settings, const std::string& fileName, TReplaceRule rule) {
  TImageParams& p = view.IO.Params;
  SetThreeWayDepth(p, settings.TiffColors);
  switch (settings.TiffCompression) {
    case tcLZW:
      p.TIFF_Compression = ioTIFF_LZW;
      break;
    case tcJPEG:
      p.TIFF_Compression = ioTIFF_JPEG;
      // The TIFF's JPEG quality is fixed at 90, and the JPEG quality setting is not used here.
      p.TIFF_JPEGQuality = 90;
      break;
    case tcZIP:
      p.TIFF_Compression = ioTIFF_ZIP;
      break;
    default:
      p.TIFF_Compression = ioTIFF_UNCOMPRESSED;
      break;
  }
  view.IO.SaveToFileTIFF(fileName, rule);
}

void WriteIco(TImageView& view, const ConversionSettings& settings, const std::string& fileName, TReplaceRule rule) {
  TImageParams& p = view.IO.Params;
  // Only 16 and 64 are kept as they are; any other size, such as 48 or 0, gives a 32x32 icon.
  const int size = settings.IcoSize == 16 || settings.IcoSize == 64 ? settings.IcoSize : 32;
  // Only the first size entry and the first bit-count entry are set here.
  p.ICO_Sizes[0] = TIconSize{size, size};
  switch (settings.IcoColors) {
    case ic16Colors:
      p.ICO_BitCount[0] = 4;
      SetDepth(p, 4, 1);
      break;
    case ic16MColors:
      // The many-colours choice writes a 32-bit icon entry from a 24-bit colour picture.
      p.ICO_BitCount[0] = 32;
      SetDepth(p, 8, 3);
      break;
    default:
      p.ICO_BitCount[0] = 8;
      SetDepth(p, 8, 1);
      break;
  }
  if (settings.IcoTransparent) {
    const TColor c = settings.IcoTransparentColor;
    // The swatch colour is split into red, green and blue, and the result is passed as both colour
    // arguments.
    const TRGBQuad key = MakeRGBQuad(ColorRed(c), ColorGreen(c), ColorBlue(c));
    view.Proc.SetTransparentColors(key, key, 0);
  }
  view.IO.SaveToFileICO(fileName, rule);
}

}  // namespace

void WriteStill(TImageView& view, const ConversionSettings& settings, const std::string& fileName, TReplaceRule rule) {
  // The extension is taken from the path and lower-cased, so "Shot.PNG" matches ".png". Only the
  // eight extensions below are matched.
  std::string extension = std::filesystem::path(fileName).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  TImageParams& p = view.IO.Params;
  if (extension == ".jpg") {
    WriteJpeg(view, settings, fileName, rule);
  } else if (extension == ".bmp") {
    WriteBmp(view, settings, fileName, rule);
  } else if (extension == ".tga") {
    WriteTga(view, settings, fileName, rule);
  } else if (extension == ".tif") {
    WriteTiff(view, settings, fileName, rule);
  } else if (extension == ".pcx") {
    SetDepth(p, 8, 1);
    view.IO.SaveToFilePCX(fileName, rule);
  } else if (extension == ".png") {
    p.PNG_Filter = ioPNG_FILTER_PAETH;
    p.PNG_Compression = 9;
    SetDepth(p, 8, 3);
    view.IO.SaveToFilePNG(fileName, rule);
  } else if (extension == ".ico") {
    WriteIco(view, settings, fileName, rule);
  } else if (extension == ".gif") {
    SetDepth(p, 8, 1);
    view.IO.SaveToFileGIF(fileName, rule);
  } else {
    // Any other extension, or a name with no extension, raises before anything is written.
    throw ImageException("No still writer for " + fileName);
  }
}

}  // namespace cw
