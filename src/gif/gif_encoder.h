// Image data coders: the shared code emitter and the choice of coder.
#pragma once

#include <cstdint>
#include <memory>
#include <ostream>

#include "gif/gif_image_types.h"
#include "gif/gif_writer.h"

namespace cw {

inline constexpr int GIFCodeBits = 12;
inline constexpr int GIFMaxCode = 4095;

// Writes one frame's image data: minimum code size, coded sub-blocks, terminator.
class TGIFEncoder {
 public:
  virtual ~TGIFEncoder() = default;

  void Compress(std::ostream& stream, int bitsPerPixel, int maxColor, const uint8_t* data, bool interlace, int height,
                int width);

 protected:
  virtual void EmitCode(int code) = 0;
  virtual void ResetTable() = 0;
  virtual void EncodePixels() = 0;

  // Packs the code at the current width; EOFCode also flushes the last bits.
  void PutCode(int code) {
    OutputBucket |= static_cast<uint32_t>(code) << OutputBits;
    OutputBits += BitsPerCode;
    while (OutputBits > 7) {
      GIFStream->WriteByte(static_cast<uint8_t>(OutputBucket));
      OutputBucket >>= 8;
      OutputBits -= 8;
    }
    if (code == EOFCode && OutputBits > 0) {
      GIFStream->WriteByte(static_cast<uint8_t>(OutputBucket));
      OutputBucket = 0;
      OutputBits = 0;
    }
  }
  // After a code: back to the initial width after a clear, else one bit wider once
  // the next free code passes MaxCode (never beyond 12 bits).
  void AdjustCodeWidth(int freeEntry) {
    if (ClearFlag) {
      BitsPerCode = InitialBitsPerCode;
      MaxCode = (1 << BitsPerCode) - 1;
      ClearFlag = false;
    } else if (freeEntry > MaxCode) {
      ++BitsPerCode;
      MaxCode = BitsPerCode == GIFCodeBits ? GIFMaxCode + 1 : (1 << BitsPerCode) - 1;
    }
  }
  // "Color not in color table" for an index at or above MaxColor.
  void CheckIndex(uint8_t index) const {
    if (index >= MaxColor) [[unlikely]]
      ColorNotInTable();
  }
  [[noreturn]] static void ColorNotInTable();
  // The pixels in coding order as runs of contiguous indices: the whole data, or one
  // row per call in interlace order. Answers false when all pixels were handed out.
  bool NextRun(const uint8_t*& run, int& count);

  int MaxColor = 0;
  int BitsPerPixel = 0;
  std::ostream* Stream = nullptr;
  int Width = 0, Height = 0;
  bool Interlace = false;
  const uint8_t* Data = nullptr;
  std::unique_ptr<TGIFWriter> GIFStream;
  uint32_t OutputBucket = 0;
  int OutputBits = 0;
  bool ClearFlag = false;
  int BitsPerCode = 0;
  int InitialBitsPerCode = 0;
  int MaxCode = 0;
  int ClearCode = 0, EOFCode = 0, BaseCode = 0;
  const uint8_t* Pixel = nullptr;  // next row (or pixel) to hand out
  int cX = 0;                      // pixels left to hand out (whole data or per row)
  int Y = 0;                       // next row, interlaced
  int Pass = 0;                    // interlace pass 0..3
};

std::unique_ptr<TGIFEncoder> CreateEncoder(TGIFCompression compression);

}  // namespace cw
