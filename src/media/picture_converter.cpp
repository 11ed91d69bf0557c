#include "media/picture_converter.h"

#include <cstring>

extern "C" {
#include <libavutil/mem.h>
#include <libavutil/pixdesc.h>
}

namespace cw {

int PictureColorspace(const AVFrame& picture) {
  switch (picture.colorspace) {
    case AVCOL_SPC_BT709:
      return SWS_CS_ITU709;
    case AVCOL_SPC_FCC:
      return SWS_CS_FCC;
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
      return SWS_CS_ITU601;
    case AVCOL_SPC_SMPTE240M:
      return SWS_CS_SMPTE240M;
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return SWS_CS_BT2020;
    default:
      break;
  }
  const bool hd = picture.width >= 1280 || picture.height >= 720;
  return hd ? SWS_CS_ITU709 : SWS_CS_ITU601;
}

bool PictureFullRange(const AVFrame& picture) {
  if (picture.color_range == AVCOL_RANGE_JPEG) return true;
  if (picture.color_range == AVCOL_RANGE_MPEG) return false;
  // The old "J" formats mean full range without saying so.
  switch (picture.format) {
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUVJ444P:
    case AV_PIX_FMT_YUVJ440P:
    case AV_PIX_FMT_YUVJ411P:
      return true;
    default:
      return false;
  }
}

namespace {
// The "J" formats are the plain ones with full range, which we set explicitly.
AVPixelFormat WithoutFullRangeAlias(int format) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
      return AV_PIX_FMT_YUV444P;
    case AV_PIX_FMT_YUVJ440P:
      return AV_PIX_FMT_YUV440P;
    case AV_PIX_FMT_YUVJ411P:
      return AV_PIX_FMT_YUV411P;
    default:
      return static_cast<AVPixelFormat>(format);
  }
}

// Rows of a picture's chroma planes, as a right shift of its height.
int ChromaShift(int format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(static_cast<AVPixelFormat>(format));
  return descriptor ? descriptor->log2_chroma_h : 0;
}

// Whether the picture can be converted straight into the bitmap's bottom-up rows
// by reading it upside down, with the very bytes the top-down conversion gives:
// planar 8-bit YUV whose rows pair with the same chroma rows either way (an even
// height), in whole blocks of 8 pixels (rows without padding, nothing left over).
bool WritesStraightIntoRows(const AVFrame& picture) {
  switch (picture.format) {
    case AV_PIX_FMT_YUV420P:
    case AV_PIX_FMT_YUVJ420P:
    case AV_PIX_FMT_YUV422P:
    case AV_PIX_FMT_YUVJ422P:
    case AV_PIX_FMT_YUV444P:
    case AV_PIX_FMT_YUVJ444P:
      break;
    default:
      return false;
  }
  return picture.height % 2 == 0 && picture.width % 8 == 0;
}

}  // namespace

void TPictureConverter::TAvFree::operator()(uint8_t* p) const { av_free(p); }

bool TPictureConverter::Convert(const AVFrame& picture, TBitmap& bitmap, int bitsPerPixel, std::string& error) {
  if (picture.width <= 0 || picture.height <= 0 || picture.format < 0) {
    error = "no picture to convert";
    return false;
  }
  const int outputWidth = FGeometry.SquareWidth(picture.width);
  if (FGeometry.Orientation.Identity()) return ConvertStored(picture, outputWidth, bitmap, bitsPerPixel, error);
  if (!ConvertStored(picture, outputWidth, FStored, bitsPerPixel, error)) return false;
  Orient(FStored, FGeometry.Orientation, bitmap);
  return true;
}

bool TPictureConverter::ConvertStored(const AVFrame& picture, int outputWidth, TBitmap& bitmap, int bitsPerPixel,
                                      std::string& error) {
  const TKey key{
      picture.width, picture.height, picture.format, PictureColorspace(picture), PictureFullRange(picture) ? 1 : 0,
      bitsPerPixel,  outputWidth};
  const bool stretched = outputWidth != picture.width;
  if (!FScaler || !(key == FKey)) {
    const AVPixelFormat target = bitsPerPixel == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA;
    // Pictures kept at their size only change colour model; stretched ones are
    // resampled as FFmpeg's own scale filter does by default.
    const int flags = stretched ? SWS_BICUBIC : SWS_BILINEAR;
    FScaler.reset(sws_getContext(picture.width, picture.height, WithoutFullRangeAlias(picture.format), outputWidth,
                                 picture.height, target, flags, nullptr, nullptr, nullptr));
    if (!FScaler) {
      FKey = {};
      const char* name = av_get_pix_fmt_name(static_cast<AVPixelFormat>(picture.format));
      error = std::string("cannot convert ") + std::to_string(picture.width) + "x" + std::to_string(picture.height) +
              " pictures of format " + (name ? name : "unknown");
      return false;
    }
    const int* coefficients = sws_getCoefficients(key.Colorspace);
    // Output is full-range RGB; brightness, contrast and saturation neutral.
    sws_setColorspaceDetails(FScaler.get(), coefficients, key.FullRange, coefficients, 1, 0, 1 << 16, 1 << 16);
    FKey = key;
  }

  // Every byte is written below, row padding included.
  if (bitmap.Width() != outputWidth || bitmap.Height() != picture.height || bitmap.BitsPerPixel() != bitsPerPixel)
    bitmap.ResetForOverwrite(outputWidth, picture.height, bitsPerPixel);
  bitmap.Transparent = false;
  bitmap.Mask.clear();

  const int rowBytes = bitmap.RowBytes();
  const size_t used = static_cast<size_t>(outputWidth) * (bitsPerPixel / 8);
  if (!stretched && WritesStraightIntoRows(picture)) {
    // The picture read bottom row first (negative line sizes) comes out in the
    // bitmap's own row order, so it is written in place. Rows are written first
    // to last and a block written past a row's end lands in the next row, or in
    // the bitmap's spare tail after the last one.
    const uint8_t* planes[4] = {};
    int lineSizes[4] = {};
    for (int plane = 0; plane < 3; ++plane) {
      const int rows = plane == 0 ? picture.height : AV_CEIL_RSHIFT(picture.height, ChromaShift(picture.format));
      planes[plane] = picture.data[plane] + static_cast<ptrdiff_t>(rows - 1) * picture.linesize[plane];
      lineSizes[plane] = -picture.linesize[plane];
    }
    uint8_t* destination[4] = {bitmap.Bits(), nullptr, nullptr, nullptr};
    const int strides[4] = {rowBytes, 0, 0, 0};
    if (sws_scale(FScaler.get(), planes, lineSizes, 0, picture.height, destination, strides) != picture.height) {
      error = "picture conversion failed";
      return false;
    }
    return true;
  }

  // swscale's vector converters write whole blocks of pixels and, when a row's
  // stride has no room for the last block, leave up to 7 pixels at the end of each
  // row unconverted (black). So convert into rows with room to spare, then copy
  // them into the bitmap's bottom-up rows.
  const int scratchStride = ((outputWidth + 16) * (bitsPerPixel / 8) + 63) / 64 * 64;
  const size_t scratchSize = static_cast<size_t>(scratchStride) * picture.height + TBitmap::kStorageTail;
  if (scratchSize > FScratchSize) {
    FScratch.reset(static_cast<uint8_t*>(av_malloc(scratchSize)));
    FScratchSize = FScratch ? scratchSize : 0;
    if (!FScratch) {
      error = "out of memory";
      return false;
    }
  }
  uint8_t* destination[4] = {FScratch.get(), nullptr, nullptr, nullptr};
  const int strides[4] = {scratchStride, 0, 0, 0};
  const int rows = sws_scale(FScaler.get(), picture.data, picture.linesize, 0, picture.height, destination, strides);
  if (rows != picture.height) {
    error = "picture conversion failed";
    return false;
  }
  for (int y = 0; y < picture.height; ++y) {
    uint8_t* row = bitmap.ScanLine(y);
    std::memcpy(row, FScratch.get() + static_cast<size_t>(y) * scratchStride, used);
    std::memset(row + used, 0, static_cast<size_t>(rowBytes) - used);  // padding stays zero
  }
  return true;
}

}  // namespace cw
