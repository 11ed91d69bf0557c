// Windows icon: one directory entry per filled size of the parameters (up to the
// first empty one), each a device-independent bitmap of 4, 8 or 32 bits with its
// AND mask. Transparent pixels of the work image (its mask) are transparent in
// the icon: AND bit set and colour black, and alpha 0 at 32 bits.
#include <algorithm>

#include "media/image_bytes.h"
#include "media/image_depth.h"
#include "media/image_error.h"
#include "media/image_file.h"
#include "media/image_resample.h"
#include "media/image_writers.h"

namespace cw {

namespace {

// True only when the image has a mask and that pixel's mask byte is non-zero; the mask holds one
// byte per pixel, row after row, with no padding.
bool TransparentAt(const TBitmap& image, int x, int y) {
  return image.Transparent && image.Mask[static_cast<size_t>(y) * image.Width() + x] != 0;
}

// Palette index to give transparent pixels: black, added when there is room.
int BlackIndex(TBitmap& image) {
  // Looks first for an exact black entry, then appends one if the palette has fewer than 2^bits
  // entries (a 4-bit palette of 12 colours grows to 13), and otherwise falls back to the entry
  // with the lowest red + green + blue sum.
  std::vector<TRGBQuad>& palette = image.Palette();
  const TRGBQuad black = MakeRGBQuad(0, 0, 0);
  for (size_t i = 0; i < palette.size(); ++i)
    if (palette[i] == black) return static_cast<int>(i);
  if (palette.size() < (1u << image.BitsPerPixel())) {
    palette.push_back(black);
    return static_cast<int>(palette.size()) - 1;
  }
  int best = 0;
  for (size_t i = 1; i < palette.size(); ++i)
    if (palette[i].Red + palette[i].Green + palette[i].Blue <
        palette[best].Red + palette[best].Green + palette[best].Blue)
      best = static_cast<int>(i);
  return best;
}

// The DIB of one icon image: info header, colour table, colour rows, AND rows.
std::vector<uint8_t> IconImage(const TBitmap& picture, TIconSize size, int bitCount) {
  // Resamples with the B-spline filter only when the requested size differs from the picture; an
  // exact match is used as it is.
  const TBitmap sized = picture.Width() == size.Width && picture.Height() == size.Height
                            ? picture
                            : ResampleBitmap(picture, size.Width, size.Height, rfBSpline);
  const int w = size.Width, h = size.Height;
  const bool indexed = bitCount <= 8;
  // Indexed icons convert at their own bit count with one sample; 32-bit icons start from 24-bit
  // colour and get their alpha added below.
  const TBitmap image = ConvertToSaveDepth(sized, indexed ? bitCount : 8, indexed ? 1 : 3);

  TBitmap colour;
  if (indexed) {
    // Works on a copy so BlackIndex can extend the palette while `image` still answers the mask
    // lookups.
    colour = image;
    if (image.Transparent) {
      const int black = BlackIndex(colour);
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
          if (TransparentAt(image, x, y)) colour.SetPixelIndex(x, y, black);
    }
  } else {
    colour = TBitmap(w, h, 32);
    for (int y = 0; y < h; ++y) {
      uint8_t* out = colour.ScanLine(y);
      const uint8_t* in = image.ScanLine(y);
      for (int x = 0; x < w; ++x) {
        // Alpha is the inverse of the mask byte: a mask of 255 gives alpha 0 and a mask of 0 gives
        // opaque 255; only pixels with alpha 0 also get black colour bytes.
        const int alpha = image.Transparent ? 255 - image.Mask[static_cast<size_t>(y) * w + x] : 255;
        const bool clear = alpha == 0;
        out[4 * x] = clear ? 0 : in[3 * x];
        out[4 * x + 1] = clear ? 0 : in[3 * x + 1];
        out[4 * x + 2] = clear ? 0 : in[3 * x + 2];
        out[4 * x + 3] = static_cast<uint8_t>(alpha);
      }
    }
  }
  // One bit per pixel, set for each masked pixel, stored right after the colour rows in the same
  // DIB.
  TBitmap andMask(w, h, 1);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (TransparentAt(image, x, y)) andMask.SetPixelIndex(x, y, 1);

  // The colour table is always padded to 2^bitCount entries with zero entries, so a 4-bit icon
  // with a 12-colour palette still writes 16.
  const int tableEntries = indexed ? (1 << bitCount) : 0;
  TByteWriter out;
  out.U32(40);
  out.U32(static_cast<uint32_t>(w));
  out.U32(static_cast<uint32_t>(2 * h));  // colour rows and mask rows
  out.U16(1);
  out.U16(colour.BitsPerPixel());
  out.U32(0);
  out.U32(static_cast<uint32_t>(colour.BitsSize() + andMask.BitsSize()));
  out.U32(0);
  out.U32(0);
  out.U32(0);
  out.U32(0);
  for (int i = 0; i < tableEntries; ++i) {
    const TRGBQuad c = i < static_cast<int>(colour.Palette().size()) ? colour.Palette()[i] : TRGBQuad{};
    out.U8(c.Blue);
    out.U8(c.Green);
    out.U8(c.Red);
    out.U8(0);
  }
  out.Bytes(colour.Bits(), colour.BitsSize());
  out.Bytes(andMask.Bits(), andMask.BitsSize());
  return out.Data;
}

}  // namespace

void SaveICOFile(const TBitmap& picture, const TImageParams& params, const std::string& path, TReplaceRule rule) {
  if (picture.Empty()) throw ImageException("The picture is empty");
  std::vector<std::vector<uint8_t>> images;
  std::vector<int> bitCounts;
  for (int k = 0; k < TImageParams::MaxIconImages; ++k) {
    const TIconSize size = params.ICO_Sizes[k];
    // The list ends at the first entry with a non-positive width or height; entries after it are
    // ignored.
    if (size.Width <= 0 || size.Height <= 0) break;
    if (size.Width > 256 || size.Height > 256) throw ImageException("ICO: icon images are at most 256 pixels");
    // Requested bit counts snap to 4, 8 or 32: anything up to 4 gives 4, 5 to 8 gives 8, and
    // anything higher gives 32.
    const int bits = params.ICO_BitCount[k] <= 4 ? 4 : (params.ICO_BitCount[k] <= 8 ? 8 : 32);
    images.push_back(IconImage(picture, size, bits));
    bitCounts.push_back(bits);
  }
  if (images.empty()) throw ImageException("ICO: no icon size given");

  TByteWriter out;
  out.U16(0);
  out.U16(1);  // icon
  out.U16(static_cast<int>(images.size()));
  // Image data begins after the 6-byte directory header and one 16-byte entry per image; with two
  // images the first starts at 38.
  uint32_t offset = 6 + 16 * static_cast<uint32_t>(images.size());
  for (size_t k = 0; k < images.size(); ++k) {
    const TIconSize size = params.ICO_Sizes[k];
    out.U8(size.Width & 0xFF);  // 256 is written as 0
    out.U8(size.Height & 0xFF);
    // Colour-count byte: 16 for 4-bit images, 0 for 8 and 32 bits.
    out.U8(bitCounts[k] == 4 ? 16 : 0);
    out.U8(0);
    out.U16(1);
    out.U16(bitCounts[k]);
    out.U32(static_cast<uint32_t>(images[k].size()));
    out.U32(offset);
    offset += static_cast<uint32_t>(images[k].size());
  }
  for (const auto& image : images) out.Bytes(image.data(), image.size());
  WriteBytesAtomically(path, out.Data, rule);
}

}  // namespace cw
