#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "media/picture_converter.h"

extern "C" {
#include <libavutil/pixdesc.h>
}

using namespace cw;

namespace {

// A picture of noise (every plane, every byte of every row), so that any pixel
// taken from the wrong row, chroma row or column shows.
ff::TFrame NoisePicture(AVPixelFormat format, int width, int height, AVColorRange range, uint32_t seed) {
  ff::TFrame picture = ff::MakeFrame();
  picture->format = format;
  picture->width = width;
  picture->height = height;
  picture->color_range = range;
  if (av_frame_get_buffer(picture.get(), 0) < 0) return nullptr;
  uint32_t state = seed;
  for (int plane = 0; plane < 4 && picture->buf[plane]; ++plane)
    for (size_t i = 0; i < picture->buf[plane]->size; ++i) {
      state = state * 1664525u + 1013904223u;
      picture->buf[plane]->data[i] = static_cast<uint8_t>(state >> 24);
    }
  return picture;
}

AVPixelFormat PlainFormat(AVPixelFormat format) {
  switch (format) {
    case AV_PIX_FMT_YUVJ420P:
      return AV_PIX_FMT_YUV420P;
    case AV_PIX_FMT_YUVJ422P:
      return AV_PIX_FMT_YUV422P;
    case AV_PIX_FMT_YUVJ444P:
      return AV_PIX_FMT_YUV444P;
    default:
      return format;
  }
}

// The picture converted top row first into rows with room to spare, the plain
// way, and laid out as a bitmap's rows: what every conversion has to give.
std::vector<uint8_t> TopDownConversion(const AVFrame& picture, int bitsPerPixel, int rowBytes) {
  SwsContext* scaler = sws_getContext(
      picture.width, picture.height, PlainFormat(static_cast<AVPixelFormat>(picture.format)), picture.width,
      picture.height, bitsPerPixel == 24 ? AV_PIX_FMT_BGR24 : AV_PIX_FMT_BGRA, SWS_BILINEAR, nullptr, nullptr, nullptr);
  const int* coefficients = sws_getCoefficients(PictureColorspace(picture));
  sws_setColorspaceDetails(scaler, coefficients, PictureFullRange(picture) ? 1 : 0, coefficients, 1, 0, 1 << 16,
                           1 << 16);
  const int stride = ((picture.width + 16) * (bitsPerPixel / 8) + 63) / 64 * 64;
  std::vector<uint8_t> rows(static_cast<size_t>(stride) * picture.height);
  uint8_t* destination[4] = {rows.data(), nullptr, nullptr, nullptr};
  const int strides[4] = {stride, 0, 0, 0};
  sws_scale(scaler, picture.data, picture.linesize, 0, picture.height, destination, strides);
  sws_freeContext(scaler);

  std::vector<uint8_t> bitmapRows(static_cast<size_t>(rowBytes) * picture.height, 0);
  const size_t used = static_cast<size_t>(picture.width) * (bitsPerPixel / 8);
  for (int y = 0; y < picture.height; ++y)
    std::memcpy(bitmapRows.data() + static_cast<size_t>(picture.height - 1 - y) * rowBytes,
                rows.data() + static_cast<size_t>(y) * stride, used);
  return bitmapRows;
}

}  // namespace

// Every format, size and depth gives the bytes of the plain top-down conversion,
// row padding zero, whatever the bitmap held before: the pictures converted
// straight into the bitmap's rows (even heights, whole 8-pixel blocks) as much as
// those that go the long way (odd heights, odd widths, other formats).
TEST(PictureConverter, GivesTheBytesOfThePlainConversion) {
  const AVPixelFormat formats[] = {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUVJ420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUVJ422P,
                                   AV_PIX_FMT_YUV444P, AV_PIX_FMT_YUVJ444P, AV_PIX_FMT_NV12,    AV_PIX_FMT_YUV420P10LE};
  const struct {
    int Width, Height;
  } sizes[] = {{64, 48}, {1280, 720}, {854, 480}, {66, 6}, {13, 4}, {40, 7}, {1, 2}, {360, 4}, {1080, 2}, {2, 2}};
  uint32_t seed = 1;
  for (const AVPixelFormat format : formats)
    for (const auto& size : sizes)
      for (const int depth : {24, 32})
        for (const AVColorRange range : {AVCOL_RANGE_MPEG, AVCOL_RANGE_JPEG}) {
          const std::string what = std::string(av_get_pix_fmt_name(format)) + " " + std::to_string(size.Width) + "x" +
                                   std::to_string(size.Height) + " at " + std::to_string(depth) + " bits, " +
                                   (range == AVCOL_RANGE_JPEG ? "full" : "limited") + " range";
          SCOPED_TRACE(what);
          const ff::TFrame picture = NoisePicture(format, size.Width, size.Height, range, ++seed);
          ASSERT_TRUE(picture);
          // Another size and depth, its storage bigger and full of another picture.
          TBitmap bitmap(size.Width + 5, size.Height + 1, 32);
          std::memset(bitmap.Bits(), 0xA5, bitmap.BitsSize());
          TPictureConverter converter;
          std::string error;
          ASSERT_TRUE(converter.Convert(*picture, bitmap, depth, error)) << error;
          ASSERT_EQ(bitmap.Width(), size.Width);
          ASSERT_EQ(bitmap.Height(), size.Height);
          ASSERT_EQ(bitmap.BitsPerPixel(), depth);
          const std::vector<uint8_t> expected = TopDownConversion(*picture, depth, bitmap.RowBytes());
          ASSERT_EQ(bitmap.BitsSize(), expected.size());
          EXPECT_EQ(std::memcmp(bitmap.Bits(), expected.data(), expected.size()), 0);
        }
}

// Vector converters write whole blocks past the end of a row; the bitmap's spare
// tail takes what they write past its last row. Widths that are a multiple of 8
// but not of 16 (360, 1080) overrun the most. The overrun must stay well inside
// the tail: a byte changed in its second half means a converter with longer
// blocks than the tail was made for.
TEST(PictureConverter, WritesPastTheLastRowStayInsideTheSpareTail) {
  for (const int width : {8, 40, 200, 360, 1080, 1928, 4096})
    for (const AVPixelFormat format : {AV_PIX_FMT_YUV420P, AV_PIX_FMT_YUV422P, AV_PIX_FMT_YUV444P})
      for (const int depth : {24, 32}) {
        SCOPED_TRACE(std::string(av_get_pix_fmt_name(format)) + " " + std::to_string(width) + " wide at " +
                     std::to_string(depth) + " bits");
        const ff::TFrame picture = NoisePicture(format, width, 4, AVCOL_RANGE_MPEG, width);
        ASSERT_TRUE(picture);
        TBitmap bitmap(width, 4, depth);
        uint8_t* tail = bitmap.Bits() + bitmap.BitsSize();
        std::memset(tail, 0x5A, TBitmap::kStorageTail);
        TPictureConverter converter;
        std::string error;
        ASSERT_TRUE(converter.Convert(*picture, bitmap, depth, error)) << error;
        for (size_t i = TBitmap::kStorageTail / 2; i < TBitmap::kStorageTail; ++i)
          ASSERT_EQ(tail[i], 0x5A) << "tail byte " << i;
      }
}
