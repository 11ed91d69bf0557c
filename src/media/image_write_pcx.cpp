// ZSoft PCX version 5: 8 bits per pixel, one plane with a 256-colour table after
// the data, or three planes for true colour; every plane line run-length coded.
#include "media/image_bytes.h"
#include "media/image_depth.h"
#include "media/image_error.h"
#include "media/image_file.h"
#include "media/image_writers.h"

namespace cw {

namespace {

void WriteRunLengthLine(TByteWriter& out, const std::vector<uint8_t>& line) {
  size_t x = 0;
  while (x < line.size()) {
    const uint8_t value = line[x];
    size_t run = 1;
    while (x + run < line.size() && run < 63 && line[x + run] == value) ++run;
    // A lone byte below 0xC0 stands for itself; anything else needs a count byte.
    if (run > 1 || value >= 0xC0) out.U8(0xC0 | static_cast<int>(run));
    out.U8(value);
    x += run;
  }
}

}  // namespace

void SavePCXFile(const TBitmap& picture, const TImageParams& params, const std::string& path, TReplaceRule rule) {
  const bool trueColour = params.SamplesPerPixel >= 3;
  const TBitmap image = ConvertToSaveDepth(picture, 8, trueColour ? 3 : 1);
  if (image.Width() > 65535 || image.Height() > 65535) throw ImageException("PCX: picture too large");
  const int planes = trueColour ? 3 : 1;
  const int bytesPerLine = (image.Width() + 1) & ~1;  // even

  TByteWriter out;
  out.U8(10);  // ZSoft
  out.U8(5);   // version 3.0 and later
  out.U8(1);   // run-length coding
  out.U8(8);
  out.U16(0);
  out.U16(0);
  out.U16(image.Width() - 1);
  out.U16(image.Height() - 1);
  out.U16(72);
  out.U16(72);
  out.Zeros(48);  // 16-colour table, unused at 8 bits
  out.U8(0);
  out.U8(planes);
  out.U16(bytesPerLine);
  out.U16(1);  // colour
  out.U16(0);
  out.U16(0);
  out.Zeros(54);

  std::vector<uint8_t> line(bytesPerLine, 0);
  for (int y = 0; y < image.Height(); ++y) {  // top row first
    const uint8_t* row = image.ScanLine(y);
    for (int plane = 0; plane < planes; ++plane) {
      for (int x = 0; x < image.Width(); ++x)
        line[x] = trueColour ? row[x * 3 + (2 - plane)] : row[x];  // red, green, blue planes
      WriteRunLengthLine(out, line);
    }
  }
  if (!trueColour) {
    out.U8(0x0C);
    for (int i = 0; i < 256; ++i) {
      const TRGBQuad c = i < static_cast<int>(image.Palette().size()) ? image.Palette()[i] : TRGBQuad{};
      out.U8(c.Red);
      out.U8(c.Green);
      out.U8(c.Blue);
    }
  }
  WriteBytesAtomically(path, out.Data, rule);
}

}  // namespace cw
