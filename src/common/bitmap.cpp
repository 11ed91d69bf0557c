/*
 * Implements TBitmap's storage and pixel access. Every size or depth change goes through
 * ResetForOverwrite, which checks depth and size, derives the padded row width, resizes the
 * aligned block with its spare tail, trims the palette and drops transparency; Reset then zeroes
 * the whole block. Pixel readers and writers reach rows through ScanLine, so y counts from the top
 * over bottom-up storage.
 */
#include "common/bitmap.h"

#include <algorithm>
#include <stdexcept>
#include <utility>

namespace cw {

namespace {
bool ValidDepth(int bits) { return bits == 1 || bits == 4 || bits == 8 || bits == 24 || bits == 32; }
}  // namespace

TBitmap::TBitmap(int width, int height, int bitsPerPixel) { Reset(width, height, bitsPerPixel); }

TBitmap::TBitmap(TBitmap&& other) noexcept { *this = std::move(other); }

TBitmap& TBitmap::operator=(TBitmap&& other) noexcept {
  if (this == &other) return *this;
  Transparent = std::exchange(other.Transparent, false);
  Mask = std::exchange(other.Mask, {});
  FWidth = std::exchange(other.FWidth, 0);
  FHeight = std::exchange(other.FHeight, 0);
  // The depth is copied and left on the source, so an emptied bitmap keeps a valid depth for a
  // later SetSize.
  FBitsPerPixel = other.FBitsPerPixel;
  FRowBytes = std::exchange(other.FRowBytes, 0);
  FBits = std::exchange(other.FBits, {});
  FPalette = std::exchange(other.FPalette, {});
  return *this;
}

// Bits are multiplied in 64 bits so a wide row cannot overflow int, then rounded up to whole
// 32-bit words: 3 pixels at 24 bits are 72 bits, 3 words, 12 bytes; 10 pixels at 1 bit are 1 word,
// 4 bytes.
int TBitmap::RowBytesFor(int width, int bitsPerPixel) {
  const int64_t bits = static_cast<int64_t>(width) * bitsPerPixel;
  return static_cast<int>(((bits + 31) / 32) * 4);
}

void TBitmap::SetSize(int width, int height) { Reset(width, height, FBitsPerPixel); }

void TBitmap::SetBitsPerPixel(int bitsPerPixel) { Reset(FWidth, FHeight, bitsPerPixel); }

void TBitmap::Reset(int width, int height, int bitsPerPixel) {
  ResetForOverwrite(width, height, bitsPerPixel);
  std::fill(FBits.begin(), FBits.end(), uint8_t{0});
}

void TBitmap::ResetForOverwrite(int width, int height, int bitsPerPixel) {
  if (!ValidDepth(bitsPerPixel)) throw std::invalid_argument("unsupported bitmap depth");
  if (width < 0 || height < 0) throw std::invalid_argument("negative bitmap size");
  FWidth = width;
  FHeight = height;
  FBitsPerPixel = bitsPerPixel;
  FRowBytes = RowBytesFor(width, bitsPerPixel);
  const size_t rows = static_cast<size_t>(FRowBytes) * height;
  FBits.resize(rows == 0 ? 0 : rows + kStorageTail);
  // Indexed depths keep at most 2^bits entries: going from 8 to 4 bits cuts a 256-entry palette to
  // 16.
  if (bitsPerPixel > 8) FPalette.clear();
  else if (FPalette.size() > (1u << bitsPerPixel)) FPalette.resize(1u << bitsPerPixel);
  // The mask was sized for the old picture, so it goes together with the transparency flag.
  Mask.clear();
  Transparent = false;
}

void TBitmap::ClearRowPadding() {
  // Only whole bytes after the last byte holding pixel data are cleared: 3 pixels at 24 bits use 9
  // of 12 bytes, 10 pixels at 1 bit use 2 of 4.
  const size_t used = (static_cast<size_t>(FWidth) * FBitsPerPixel + 7) / 8;
  if (used == static_cast<size_t>(FRowBytes)) return;
  for (int r = 0; r < FHeight; ++r) std::fill(StorageRow(r) + used, StorageRow(r) + FRowBytes, uint8_t{0});
}

// No range check is made; x and y must lie inside the picture.
int TBitmap::PixelIndex(int x, int y) const {
  const uint8_t* row = ScanLine(y);
  switch (FBitsPerPixel) {
    case 1:
      // Pixel 10 at 1 bit sits in byte 1, shifted right by 7 - 2 = 5.
      return (row[x >> 3] >> (7 - (x & 7))) & 1;
    case 4:
      return (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
    case 8:
      return row[x];
    default:
      throw std::logic_error("PixelIndex on a true-colour bitmap");
  }
}

void TBitmap::SetPixelIndex(int x, int y, int index) {
  uint8_t* row = ScanLine(y);
  switch (FBitsPerPixel) {
    case 1: {
      const uint8_t bit = static_cast<uint8_t>(0x80 >> (x & 7));
      row[x >> 3] = static_cast<uint8_t>(index ? (row[x >> 3] | bit) : (row[x >> 3] & ~bit));
      break;
    }
    case 4: {
      // Only the low four bits of the index are kept: 0x13 writes 3.
      uint8_t& b = row[x >> 1];
      b = (x & 1) ? static_cast<uint8_t>((b & 0xF0) | (index & 0x0F))
                  : static_cast<uint8_t>((b & 0x0F) | ((index & 0x0F) << 4));
      break;
    }
    case 8:
      row[x] = static_cast<uint8_t>(index);
      break;
    default:
      throw std::logic_error("SetPixelIndex on a true-colour bitmap");
  }
}

TRGBQuad TBitmap::Pixel(int x, int y) const {
  if (FBitsPerPixel <= 8) {
    const int index = PixelIndex(x, y);
    return index < static_cast<int>(FPalette.size()) ? FPalette[index] : TRGBQuad{};
  }
  const uint8_t* p = ScanLine(y) + static_cast<size_t>(x) * (FBitsPerPixel / 8);
  return TRGBQuad{p[0], p[1], p[2], 0};
}

void TBitmap::SetPixel(int x, int y, TRGBQuad colour) {
  if (FBitsPerPixel <= 8) throw std::logic_error("SetPixel on an indexed bitmap");
  uint8_t* p = ScanLine(y) + static_cast<size_t>(x) * (FBitsPerPixel / 8);
  p[0] = colour.Blue;
  p[1] = colour.Green;
  p[2] = colour.Red;
}

TBitmap ConvertToTrueColour(const TBitmap& source, int bitsPerPixel) {
  if (bitsPerPixel != 24 && bitsPerPixel != 32) throw std::invalid_argument("true colour is 24 or 32 bits");
  TBitmap result(source.Width(), source.Height(), bitsPerPixel);
  const int step = bitsPerPixel / 8;
  for (int y = 0; y < source.Height(); ++y) {
    uint8_t* out = result.ScanLine(y);
    // True-colour sources copy the first three bytes of each pixel, converting between 24 and 32
    // bits; indexed ones go through Pixel and the palette. The result starts zeroed, so a 32-bit
    // fourth byte stays 0.
    if (source.BitsPerPixel() >= 24) {
      const int inStep = source.BitsPerPixel() / 8;
      const uint8_t* in = source.ScanLine(y);
      for (int x = 0; x < source.Width(); ++x, in += inStep, out += step) {
        out[0] = in[0];
        out[1] = in[1];
        out[2] = in[2];
      }
    } else {
      for (int x = 0; x < source.Width(); ++x, out += step) {
        const TRGBQuad c = source.Pixel(x, y);
        out[0] = c.Blue;
        out[1] = c.Green;
        out[2] = c.Red;
      }
    }
  }
  result.Transparent = source.Transparent;
  // Width and height are unchanged, so the copied mask still fits; no palette is kept at true
  // colour.
  result.Mask = source.Mask;
  return result;
}

}  // namespace cw
