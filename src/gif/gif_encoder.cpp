#include "gif/gif_encoder.h"

#include "gif/gif_lzw.h"
#include "gif/gif_types.h"

namespace cw {

void TGIFEncoder::Compress(std::ostream& stream, int bitsPerPixel, int maxColor, const uint8_t* data, bool interlace,
                           int height, int width) {
  Stream = &stream;
  MaxColor = maxColor;
  Data = data;
  Interlace = interlace;
  Height = height;
  Width = width;
  BitsPerPixel = bitsPerPixel < 2 ? 2 : bitsPerPixel;
  InitialBitsPerCode = BitsPerPixel + 1;
  WriteByte(stream, static_cast<uint8_t>(BitsPerPixel));

  BitsPerCode = InitialBitsPerCode;
  MaxCode = (1 << BitsPerCode) - 1;
  ClearCode = 1 << BitsPerPixel;
  EOFCode = ClearCode + 1;
  BaseCode = ClearCode + 2;
  OutputBucket = 0;
  OutputBits = 0;
  ClearFlag = false;

  Pixel = data;
  cX = interlace ? width : width * height;
  Y = 0;
  Pass = 0;

  GIFStream = std::make_unique<TGIFWriter>(stream);
  if (data && width > 0 && height > 0) EncodePixels();
  EmitCode(EOFCode);
  GIFStream->Flush();
  GIFStream.reset();
  WriteByte(stream, 0);
}

void TGIFEncoder::ColorNotInTable() { throw GIFException(gif_msg::kColorNotInTable); }

bool TGIFEncoder::NextRun(const uint8_t*& run, int& count) {
  if (!Interlace) {
    if (cX == 0) return false;
    run = Pixel;
    count = cX;
    Pixel += cX;
    cX = 0;
    return true;
  }
  // The four passes of the GIF standard; a pass without rows is skipped.
  static constexpr int kStart[4] = {0, 4, 2, 1};
  static constexpr int kStep[4] = {8, 8, 4, 2};
  while (Pass < 4) {
    if (Y < Height) {
      run = Data + static_cast<size_t>(Y) * Width;
      count = Width;
      Y += kStep[Pass];
      return true;
    }
    if (++Pass < 4) Y = kStart[Pass];
  }
  return false;
}

std::unique_ptr<TGIFEncoder> CreateEncoder(TGIFCompression compression) {
  if (compression == gcRLE) return std::make_unique<TRLEEncoder>();
  return std::make_unique<TLZWEncoder>();
}

}  // namespace cw
