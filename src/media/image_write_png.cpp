// PNG through libpng: 24-bit RGB, or a palette image of 1, 4 or 8 bits when the
// parameters ask for one sample per pixel; filter and zlib level from the
// parameters.
#include <png.h>

#include <cerrno>
#include <csetjmp>
#include <cstring>
#include <string>

#include "media/image_depth.h"
#include "media/image_error.h"
#include "media/image_file.h"
#include "media/image_writers.h"

namespace cw {

namespace {

// Buffer that OnPNGError fills and SavePNGFile puts into its exception.
struct TPNGFailure {
  char Message[256] = "";
};

// Called by libpng on a fatal error: it records a message, then png_longjmp returns control to the
// setjmp in WritePNG.
void OnPNGError(png_structp png, png_const_charp message) {
  auto* failure = static_cast<TPNGFailure*>(png_get_error_ptr(png));
  // libpng's "Write Error" comes from a failed fwrite, whose reason errno still holds.
  const int error = errno;
  // Any other error, or a write error with errno 0, keeps libpng's own text, cut to 255
  // characters.
  if (error != 0 && std::strcmp(message, "Write Error") == 0)
    std::snprintf(failure->Message, sizeof failure->Message, "%s", std::strerror(error));
  else std::snprintf(failure->Message, sizeof failure->Message, "%s", message);
  png_longjmp(png, 1);
}

// Warnings are ignored.
void OnPNGWarning(png_structp, png_const_charp) {}

int FilterFlag(TIOPNGFilter filter) {
  switch (filter) {
    case ioPNG_FILTER_SUB:
      return PNG_FILTER_SUB;
    case ioPNG_FILTER_UP:
      return PNG_FILTER_UP;
    case ioPNG_FILTER_AVG:
      return PNG_FILTER_AVG;
    case ioPNG_FILTER_PAETH:
      return PNG_FILTER_PAETH;
    default:
      // Any value not listed maps to no filtering.
      return PNG_FILTER_NONE;
  }
}

// Everything libpng touches lives in plain values so that its error jump skips
// no destructor.
bool WritePNG(std::FILE* file, const TBitmap& image, const TImageParams& params, png_bytep* rows, png_colorp palette,
              int colours, TPNGFailure& failure) {
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, &failure, OnPNGError, OnPNGWarning);
  // A creation failure returns false with no message, and SavePNGFile then reports only the path.
  if (!png) return false;
  png_infop info = png_create_info_struct(png);
  // A later error jumps back here, destroys both structs and returns false; the same branch
  // handles a null info struct.
  if (!info || setjmp(png_jmpbuf(png))) {
    png_destroy_write_struct(&png, &info);
    return false;
  }
  png_init_io(png, file);
  const bool indexed = image.BitsPerPixel() <= 8;
  png_set_IHDR(png, info, image.Width(), image.Height(), indexed ? image.BitsPerPixel() : 8,
               indexed ? PNG_COLOR_TYPE_PALETTE : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Palette images take their bit depth from the converted image and need its palette with
  // `colours` entries.
  if (indexed) png_set_PLTE(png, info, palette, colours);
  png_set_filter(png, PNG_FILTER_TYPE_BASE, FilterFlag(params.PNG_Filter));
  // The zlib level is clamped to 0..9, so -1 becomes 0 and 12 becomes 9.
  png_set_compression_level(png,
                            params.PNG_Compression < 0 ? 0 : (params.PNG_Compression > 9 ? 9 : params.PNG_Compression));
  png_write_info(png, info);
  // Rows are stored blue first; png_set_bgr, set after the header, makes libpng write them as RGB.
  if (!indexed) png_set_bgr(png);
  png_write_image(png, rows);
  png_write_end(png, info);
  png_destroy_write_struct(&png, &info);
  return true;
}

}  // namespace

void SavePNGFile(const TBitmap& picture, const TImageParams& params, const std::string& path, TReplaceRule rule) {
  const TBitmap image = ConvertToSaveDepth(picture, params.BitsPerSample, params.SamplesPerPixel);
  std::vector<png_bytep> rows(image.Height());
  // Row pointers and the palette are built before the write, so WritePNG only takes plain
  // pointers, as its comment requires.
  for (int y = 0; y < image.Height(); ++y) rows[y] = const_cast<png_bytep>(image.ScanLine(y));
  std::vector<png_color> palette;
  for (const TRGBQuad& c : image.Palette()) palette.push_back(png_color{c.Red, c.Green, c.Blue});

  WriteImageFileAtomically(
      path,
      [&](const std::string& temp) {
        TFileHandle file = CreateBinaryFile(temp, path);
        TPNGFailure failure;
        if (!WritePNG(file.get(), image, params, rows.data(), palette.data(), static_cast<int>(palette.size()),
                      failure))
          throw ImageException("PNG: cannot write " + path +
                               (failure.Message[0] ? std::string(": ") + failure.Message : ""));
        CloseChecked(file, path);
      },
      rule);
}

}  // namespace cw
