// Conversion of decoded pictures (any FFmpeg pixel format) into 24- or 32-bit
// TBitmaps, honouring the picture's colour matrix and range, upright and at
// square pixels as the stream's geometry says (see picture_geometry.h).
// The scaler is kept between calls and rebuilt only when the input changes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "common/bitmap.h"
#include "media/ff_handles.h"
#include "media/picture_geometry.h"

namespace cw {

class TPictureConverter {
 public:
  // How the pictures converted from now on are stored (default: upright, square pixels).
  void SetGeometry(const TPictureGeometry& geometry) { FGeometry = geometry; }
  const TPictureGeometry& Geometry() const { return FGeometry; }

  // Resizes `bitmap` to the picture's upright size at square pixels (only when
  // its size or depth differ) and writes the picture into it. False with `error`
  // set when FFmpeg refuses.
  bool Convert(const AVFrame& picture, TBitmap& bitmap, int bitsPerPixel, std::string& error);

 private:
  struct TKey {
    int Width = 0, Height = 0, Format = -1, Colorspace = -1, FullRange = -1, BitsPerPixel = 0, OutputWidth = 0;
    friend bool operator==(const TKey&, const TKey&) = default;
  };
  struct TAvFree {
    void operator()(uint8_t* p) const;
  };
  bool ConvertStored(const AVFrame& picture, int outputWidth, TBitmap& bitmap, int bitsPerPixel, std::string& error);

  TPictureGeometry FGeometry;
  ff::TScaleContext FScaler;
  TKey FKey;
  // Converted rows, top row first, each with room for whole blocks past its end;
  // FFmpeg's own allocation, so aligned as its vector code expects.
  std::unique_ptr<uint8_t, TAvFree> FScratch;
  size_t FScratchSize = 0;
  TBitmap FStored;  // the picture as stored, before it is turned
};

// The colour matrix a picture is converted with: the one it declares, else
// BT.709 for HD sizes (1280 wide or 720 high and more) and BT.601 below.
int PictureColorspace(const AVFrame& picture);
bool PictureFullRange(const AVFrame& picture);

}  // namespace cw
