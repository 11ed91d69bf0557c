// Windows bitmap: file header, 40-byte info header, colour table, bottom-up rows.
#include "media/image_bytes.h"
#include "media/image_depth.h"
#include "media/image_file.h"
#include "media/image_writers.h"

namespace cw {

void SaveBMPFile(const TBitmap& picture, const TImageParams& params, const std::string& path, TReplaceRule rule) {
  const TBitmap image = ConvertToSaveDepth(picture, params.BitsPerSample, params.SamplesPerPixel);
  const uint32_t colours = static_cast<uint32_t>(image.Palette().size());
  // Pixel data starts after the 14-byte file header, the 40-byte info header and four bytes per
  // colour-table entry; a 256-colour picture gives 14 + 40 + 1024 = 1078.
  const uint32_t pixelOffset = 14 + 40 + 4 * colours;
  TByteWriter out;
  out.U8('B');
  out.U8('M');
  // File size: everything before the pixels plus the BitsSize() bytes of row data that are written
  // unchanged at the end.
  out.U32(pixelOffset + static_cast<uint32_t>(image.BitsSize()));
  out.U32(0);
  out.U32(pixelOffset);
  out.U32(40);
  out.U32(static_cast<uint32_t>(image.Width()));
  out.U32(static_cast<uint32_t>(image.Height()));  // positive: bottom row first
  out.U16(1);
  out.U16(image.BitsPerPixel());
  out.U32(0);  // BI_RGB
  out.U32(static_cast<uint32_t>(image.BitsSize()));
  out.U32(2835);  // 72 dots per inch
  out.U32(2835);
  out.U32(colours);
  out.U32(0);
  // Each table entry is stored blue, green, red, then a zero reserved byte.
  for (const TRGBQuad& c : image.Palette()) {
    out.U8(c.Blue);
    out.U8(c.Green);
    out.U8(c.Red);
    out.U8(0);
  }
  out.Bytes(image.Bits(), image.BitsSize());
  WriteBytesAtomically(path, out.Data, rule);
}

}  // namespace cw
