// Bitmap: the picture type every layer passes around.
//
// Pixels are stored the way device-independent bitmaps are: the bottom row of the
// picture first, every row padded to a multiple of 4 bytes. 24-bit pixels are
// blue, green, red; 32-bit pixels add a fourth byte that nothing reads. 1-, 4- and
// 8-bit pixels are palette indices (the most significant bits hold the leftmost pixel).
//
// ScanLine(y) addresses picture row y, 0 being the top row; StorageRow(r) addresses
// storage row r, 0 being the bottom row. Both point into the same block (Bits()).
//
// The block starts on a 64-byte boundary and has kStorageTail spare bytes after
// its last row, so that vector code (FFmpeg's converters among it) may write
// whole blocks past the end of a row, rows being written from first to last.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace cw {

// A palette entry, laid out as a Windows RGBQUAD.
struct TRGBQuad {
  uint8_t Blue = 0;
  uint8_t Green = 0;
  uint8_t Red = 0;
  uint8_t Reserved = 0;
  friend bool operator==(const TRGBQuad&, const TRGBQuad&) = default;
};

inline TRGBQuad MakeRGBQuad(uint8_t red, uint8_t green, uint8_t blue) { return TRGBQuad{blue, green, red, 0}; }

class TBitmap {
 public:
  TBitmap() = default;
  // A zero-filled picture. BitsPerPixel must be 1, 4, 8, 24 or 32.
  TBitmap(int width, int height, int bitsPerPixel);
  TBitmap(const TBitmap&) = default;
  TBitmap& operator=(const TBitmap&) = default;
  // A bitmap moved from is left empty (no size, no pixels), so its size never
  // promises storage it no longer has.
  TBitmap(TBitmap&& other) noexcept;
  TBitmap& operator=(TBitmap&& other) noexcept;

  int Width() const { return FWidth; }
  int Height() const { return FHeight; }
  int BitsPerPixel() const { return FBitsPerPixel; }
  bool Empty() const { return FWidth == 0 || FHeight == 0; }

  // Bytes of one stored row, padded to 4.
  int RowBytes() const { return FRowBytes; }
  static int RowBytesFor(int width, int bitsPerPixel);

  // Resizes and/or changes the depth; the pixels are zeroed. Any depth may be given
  // with a zero size.
  void SetSize(int width, int height);
  void SetBitsPerPixel(int bitsPerPixel);
  void Reset(int width, int height, int bitsPerPixel);
  // Reset for a picture about to be written whole, padding included: the pixels
  // are left as they are (storage big enough is kept), so nothing is cleared twice.
  void ResetForOverwrite(int width, int height, int bitsPerPixel);
  // Zeroes the bytes after the last pixel of every row.
  void ClearRowPadding();

  uint8_t* ScanLine(int y) { return FBits.data() + static_cast<size_t>(FHeight - 1 - y) * FRowBytes; }
  const uint8_t* ScanLine(int y) const { return FBits.data() + static_cast<size_t>(FHeight - 1 - y) * FRowBytes; }
  uint8_t* StorageRow(int r) { return FBits.data() + static_cast<size_t>(r) * FRowBytes; }
  const uint8_t* StorageRow(int r) const { return FBits.data() + static_cast<size_t>(r) * FRowBytes; }
  uint8_t* Bits() { return FBits.data(); }
  const uint8_t* Bits() const { return FBits.data(); }
  // Bytes of the rows, without the spare tail.
  size_t BitsSize() const { return static_cast<size_t>(FRowBytes) * FHeight; }

  static constexpr size_t kStorageAlignment = 64;
  // Room for a block of 64 pixels of 32 bits past the last row.
  static constexpr size_t kStorageTail = 256;

  // Colour table of an indexed picture (at most 2^bits entries; empty for 24/32 bits).
  std::vector<TRGBQuad>& Palette() { return FPalette; }
  const std::vector<TRGBQuad>& Palette() const { return FPalette; }

  // Palette index of an indexed picture at (x, y), y counted from the top.
  int PixelIndex(int x, int y) const;
  void SetPixelIndex(int x, int y, int index);
  // Colour at (x, y) for any depth (an index outside the palette reads as black).
  TRGBQuad Pixel(int x, int y) const;
  // Writes a colour into a 24- or 32-bit picture.
  void SetPixel(int x, int y, TRGBQuad colour);

  // Transparency: when Transparent is set, Mask holds Width*Height bytes, top row
  // first, non-zero where the picture is transparent.
  bool Transparent = false;
  std::vector<uint8_t> Mask;

 private:
  int FWidth = 0;
  int FHeight = 0;
  int FBitsPerPixel = 24;
  int FRowBytes = 0;
  // Growing the storage leaves new bytes unset (Reset clears them itself), and
  // the storage is aligned for vector code.
  template <typename T>
  struct TUnclearedAllocator : std::allocator<T> {
    template <typename U>
    struct rebind {
      using other = TUnclearedAllocator<U>;
    };
    T* allocate(size_t count) {
      return static_cast<T*>(::operator new (count * sizeof(T), std::align_val_t{kStorageAlignment}));
    }
    void deallocate(T* p, size_t) noexcept { ::operator delete (p, std::align_val_t{kStorageAlignment}); }
    template <typename U>
    void construct(U* p) noexcept {
      ::new (static_cast<void*>(p)) U;
    }
    template <typename U, typename... Args>
    void construct(U* p, Args&&... args) {
      ::new (static_cast<void*>(p)) U(std::forward<Args>(args)...);
    }
  };
  std::vector<uint8_t, TUnclearedAllocator<uint8_t>> FBits;
  std::vector<TRGBQuad> FPalette;
};

// The same picture at 24 (or 32) bits per pixel; indexed pictures are expanded
// through their palette.
TBitmap ConvertToTrueColour(const TBitmap& source, int bitsPerPixel = 24);

}  // namespace cw
