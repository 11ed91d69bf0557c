// Truevision TGA: colour-mapped (8-bit), true-colour (24-bit) or black-and-white
// images, bottom row first, optionally run-length coded row by row.
//
// A black-and-white picture is stored as an 8-bit grey image holding only 0 and
// 255: common readers do not take 1-bit TGA data.
#include <cstring>

#include "media/image_bytes.h"
#include "media/image_depth.h"
#include "media/image_error.h"
#include "media/image_file.h"
#include "media/image_writers.h"

namespace cw {

namespace {

// Run-length packets of one row of `count` pixels of `size` bytes each.
void WriteRunLengthRow(TByteWriter& out, const uint8_t* row, int count, int size) {
  auto same = [&](int a, int b) { return std::memcmp(row + a * size, row + b * size, size) == 0; };
  int x = 0;
  while (x < count) {
    int run = 1;
    while (x + run < count && run < 128 && same(x, x + run)) ++run;
    if (run >= 2) {
      out.U8(0x80 | (run - 1));
      out.Bytes(row + x * size, size);
      x += run;
      continue;
    }
    // Raw packet up to the next pair of equal pixels.
    int raw = 1;
    while (x + raw < count && raw < 128 && !(x + raw + 1 < count && same(x + raw, x + raw + 1))) ++raw;
    out.U8(raw - 1);
    out.Bytes(row + x * size, static_cast<size_t>(raw) * size);
    x += raw;
  }
}

}  // namespace

void SaveTGAFile(const TBitmap& picture, const TImageParams& params, const std::string& path, TReplaceRule rule) {
  const int bits = params.SamplesPerPixel >= 3 ? 8 : (params.BitsPerSample <= 1 ? 1 : 8);
  TBitmap image = ConvertToSaveDepth(picture, bits, params.SamplesPerPixel);
  const bool mono = image.BitsPerPixel() == 1;
  const bool mapped = image.BitsPerPixel() <= 8 && !mono;
  const int pixelBytes = image.BitsPerPixel() == 24 ? 3 : 1;

  // Rows of bytes as stored, bottom row first.
  std::vector<uint8_t> pixels(static_cast<size_t>(image.Width()) * image.Height() * pixelBytes);
  for (int r = 0; r < image.Height(); ++r) {
    uint8_t* out = &pixels[static_cast<size_t>(r) * image.Width() * pixelBytes];
    const int y = image.Height() - 1 - r;
    if (pixelBytes == 3) {
      std::memcpy(out, image.StorageRow(r), static_cast<size_t>(image.Width()) * 3);
    } else {
      for (int x = 0; x < image.Width(); ++x) {
        if (mono) {
          const TRGBQuad c = image.Pixel(x, y);
          out[x] = (c.Red + c.Green + c.Blue) >= 3 * 128 ? 255 : 0;
        } else {
          out[x] = static_cast<uint8_t>(image.PixelIndex(x, y));
        }
      }
    }
  }

  const int type = (mapped ? 1 : (mono ? 3 : 2)) + (params.TGA_Compressed ? 8 : 0);
  const int colours = mapped ? static_cast<int>(image.Palette().size()) : 0;
  TByteWriter out;
  out.U8(0);               // no image id
  out.U8(mapped ? 1 : 0);  // colour map present
  out.U8(type);
  out.U16(0);  // first colour map entry
  out.U16(colours);
  out.U8(mapped ? 24 : 0);  // bits per colour map entry
  out.U16(0);               // origin
  out.U16(0);
  out.U16(image.Width());
  out.U16(image.Height());
  out.U8(pixelBytes * 8);
  out.U8(0);  // bottom-left origin, no alpha bits
  for (int i = 0; i < colours; ++i) {
    const TRGBQuad c = image.Palette()[i];
    out.U8(c.Blue);
    out.U8(c.Green);
    out.U8(c.Red);
  }
  const size_t rowBytes = static_cast<size_t>(image.Width()) * pixelBytes;
  for (int r = 0; r < image.Height(); ++r) {
    const uint8_t* row = &pixels[r * rowBytes];
    if (params.TGA_Compressed) WriteRunLengthRow(out, row, image.Width(), pixelBytes);
    else out.Bytes(row, rowBytes);
  }
  // TGA 2.0 footer: no extension or developer area.
  out.U32(0);
  out.U32(0);
  for (const char* c = "TRUEVISION-XFILE."; *c; ++c) out.U8(*c);
  out.U8(0);
  if (image.Width() > 65535 || image.Height() > 65535) throw ImageException("TGA: picture too large");
  WriteBytesAtomically(path, out.Data, rule);
}

}  // namespace cw
