// Conversion of decoded pictures (any FFmpeg pixel format) into 24- or 32-bit
// TBitmaps at the same size, honouring the picture's colour matrix and range.
// The scaler is kept between calls and rebuilt only when the input changes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/bitmap.h"
#include "media/ff_handles.h"

namespace cw {

class TPictureConverter {
 public:
  // Resizes `bitmap` to the picture (only when its size or depth differ) and
  // writes the picture into it. False with `error` set when FFmpeg refuses.
  bool Convert(const AVFrame& picture, TBitmap& bitmap, int bitsPerPixel, std::string& error);

 private:
  struct TKey {
    int Width = 0, Height = 0, Format = -1, Colorspace = -1, FullRange = -1, BitsPerPixel = 0;
    friend bool operator==(const TKey&, const TKey&) = default;
  };
  ff::TScaleContext FScaler;
  TKey FKey;
  std::vector<uint8_t> FScratch;  // converted rows, top row first, with room for whole 8-pixel blocks
};

// The colour matrix a picture is converted with: the one it declares, else
// BT.709 for HD sizes (1280 wide or 720 high and more) and BT.601 below.
int PictureColorspace(const AVFrame& picture);
bool PictureFullRange(const AVFrame& picture);

}  // namespace cw
