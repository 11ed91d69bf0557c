// TIFF through libtiff: 1-bit black and white, 4- or 8-bit palette, or 24-bit RGB;
// uncompressed, LZW, JPEG or ZIP (deflate).
//
// JPEG can only code 8-bit samples; black-and-white and palette pictures asked
// for with JPEG compression are written with LZW instead, keeping their colours.
#include <tiffio.h>

#include <cstdarg>
#include <cstdio>
#include <memory>

#include "media/image_depth.h"
#include "media/image_error.h"
#include "media/image_file.h"
#include "media/image_writers.h"

namespace cw {

namespace {

// Holds the first error message that libtiff reports for this file.
struct TTIFFFailure {
  std::string Message;
};

// Formats the error into a 512-byte buffer and keeps only the first one, prefixed by the module
// name or "TIFF"; later errors are dropped.
int OnTIFFError(TIFF*, void* user, const char* module, const char* format, va_list args) {
  char text[512];
  std::vsnprintf(text, sizeof text, format, args);
  auto* failure = static_cast<TTIFFFailure*>(user);
  if (failure->Message.empty()) failure->Message = std::string(module ? module : "TIFF") + ": " + text;
  return 1;
}

int OnTIFFWarning(TIFF*, void*, const char*, const char*, va_list) { return 1; }

// Deleter that closes the handle on every exit path, thrown exceptions included.
struct TTIFFCloser {
  void operator()(TIFF* tif) const { TIFFClose(tif); }
};

// Throws with the path and, when libtiff reported one, its first error message.
void Require(int ok, const TTIFFFailure& failure, const std::string& path) {
  if (!ok) throw ImageException("TIFF: cannot write " + path + (failure.Message.empty() ? "" : ": " + failure.Message));
}

void WriteTIFF(const TBitmap& image, const TImageParams& params, const std::string& temp, const std::string& path) {
  TTIFFFailure failure;
  std::unique_ptr<TIFFOpenOptions, decltype(&TIFFOpenOptionsFree)> options(TIFFOpenOptionsAlloc(), TIFFOpenOptionsFree);
  // The handlers are attached to this open only, with `failure` as their user data, so messages
  // land in this call's state.
  TIFFOpenOptionsSetErrorHandlerExtR(options.get(), OnTIFFError, &failure);
  TIFFOpenOptionsSetWarningHandlerExtR(options.get(), OnTIFFWarning, nullptr);
  std::unique_ptr<TIFF, TTIFFCloser> tif(TIFFOpenExt(temp.c_str(), "w", options.get()));
  Require(tif != nullptr, failure, path);
  TIFF* t = tif.get();

  const int bits = image.BitsPerPixel();
  const bool trueColour = bits == 24;
  uint16_t compression = COMPRESSION_NONE;
  switch (params.TIFF_Compression) {
    case ioTIFF_LZW:
      compression = COMPRESSION_LZW;
      break;
    case ioTIFF_JPEG:
      compression = trueColour ? COMPRESSION_JPEG : COMPRESSION_LZW;
      break;
    case ioTIFF_ZIP:
      compression = COMPRESSION_ADOBE_DEFLATE;
      break;
    default:
      break;
  }
  TIFFSetField(t, TIFFTAG_IMAGEWIDTH, static_cast<uint32_t>(image.Width()));
  TIFFSetField(t, TIFFTAG_IMAGELENGTH, static_cast<uint32_t>(image.Height()));
  // True colour is three 8-bit samples; palette and 1-bit images keep one sample of their own
  // depth.
  TIFFSetField(t, TIFFTAG_BITSPERSAMPLE, static_cast<uint16_t>(trueColour ? 8 : bits));
  TIFFSetField(t, TIFFTAG_SAMPLESPERPIXEL, static_cast<uint16_t>(trueColour ? 3 : 1));
  TIFFSetField(t, TIFFTAG_PLANARCONFIG, PLANARCONFIG_CONTIG);
  TIFFSetField(t, TIFFTAG_ORIENTATION, ORIENTATION_TOPLEFT);
  TIFFSetField(t, TIFFTAG_COMPRESSION, compression);
  if (compression == COMPRESSION_JPEG) {
    // JPEG compression stores YCbCr; JPEGCOLORMODE_RGB lets libtiff take RGB rows and convert them
    // itself.
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_YCBCR);
    TIFFSetField(t, TIFFTAG_JPEGQUALITY,
                 params.TIFF_JPEGQuality < 1 ? 1 : (params.TIFF_JPEGQuality > 100 ? 100 : params.TIFF_JPEGQuality));
    TIFFSetField(t, TIFFTAG_JPEGCOLORMODE, JPEGCOLORMODE_RGB);
  } else if (trueColour) {
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_RGB);
  } else if (bits == 1) {
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_MINISBLACK);
  } else {
    TIFFSetField(t, TIFFTAG_PHOTOMETRIC, PHOTOMETRIC_PALETTE);
    // The colour map has 2^bits entries per channel, zero-padded; 8-bit values scale by 257 to 16
    // bits, so 255 becomes 65535.
    std::vector<uint16_t> red(1u << bits, 0), green(1u << bits, 0), blue(1u << bits, 0);
    for (size_t i = 0; i < image.Palette().size() && i < red.size(); ++i) {
      red[i] = static_cast<uint16_t>(image.Palette()[i].Red * 257);
      green[i] = static_cast<uint16_t>(image.Palette()[i].Green * 257);
      blue[i] = static_cast<uint16_t>(image.Palette()[i].Blue * 257);
    }
    TIFFSetField(t, TIFFTAG_COLORMAP, red.data(), green.data(), blue.data());
  }
  // Strip height is chosen by libtiff after every field that affects the scanline size has been
  // set.
  TIFFSetField(t, TIFFTAG_ROWSPERSTRIP, TIFFDefaultStripSize(t, 0));

  std::vector<uint8_t> row(static_cast<size_t>(TIFFScanlineSize(t)));
  for (int y = 0; y < image.Height(); ++y) {
    const uint8_t* in = image.ScanLine(y);
    if (trueColour) {
      for (int x = 0; x < image.Width(); ++x) {
        // Source rows are blue first and TIFF RGB wants red first, so bytes 0 and 2 of each pixel
        // swap.
        row[3 * x] = in[3 * x + 2];
        row[3 * x + 1] = in[3 * x + 1];
        row[3 * x + 2] = in[3 * x];
      }
    } else if (bits == 1) {
      // Bits say white or black whatever the palette's order.
      std::fill(row.begin(), row.end(), 0);
      for (int x = 0; x < image.Width(); ++x) {
        const TRGBQuad c = image.Pixel(x, y);
        // Pixel x sets bit 7 - (x mod 8) of byte x / 8; a light pixel, with a channel sum of at
        // least 384, becomes 1, which is white under min-is-black.
        if (c.Red + c.Green + c.Blue >= 3 * 128) row[x >> 3] |= static_cast<uint8_t>(0x80 >> (x & 7));
      }
    } else {
      // Palette rows are already packed indices at the TIFF bit depth and are copied as they are.
      std::copy_n(in, row.size(), row.begin());
    }
    Require(TIFFWriteScanline(t, row.data(), static_cast<uint32_t>(y), 0) == 1, failure, path);
  }
  Require(TIFFWriteDirectory(t), failure, path);
  TIFFFlush(t);
  // An error reported during the flush leaves only a message, so a non-empty message also fails
  // the write.
  Require(failure.Message.empty(), failure, path);
}

}  // namespace

void SaveTIFFFile(const TBitmap& picture, const TImageParams& params, const std::string& path, TReplaceRule rule) {
  const TBitmap image = ConvertToSaveDepth(picture, params.BitsPerSample, params.SamplesPerPixel);
  WriteImageFileAtomically(
      path, [&](const std::string& temp) { WriteTIFF(image, params, temp, path); }, rule);
}

}  // namespace cw
