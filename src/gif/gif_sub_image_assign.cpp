// Making a frame from a bitmap: colour reduction, index rows, transparency mask.
#include <cstring>
#include <memory>

#include "common/rounding.h"
#include "gif/gif_image.h"
#include "gif/gif_quantize.h"
#include "gif/gif_stop.h"
#include "gif/gif_sub_image.h"

namespace cw {

namespace {
// Only 1, 4 and 8 bits per pixel are copied as indices; every other depth goes through reduction
// first.
bool IsIndexed(int bitsPerPixel) { return bitsPerPixel == 1 || bitsPerPixel == 4 || bitsPerPixel == 8; }
}  // namespace

void TGIFSubImage::ReportRowProgress(int row) {
  // The import loops call this every 32 rows; a stop request throws TGIFStopped out of Assign from
  // here. Row 64 of 256 reports 25 percent.
  ThrowIfStopped();
  if (TGIFImage* image = Image())
    image->Progress(psRunning, static_cast<int>(Round(row * 100.0 / Height())), false, gif_msg::kConverting);
}

// Without an owning image the defaults are rmNone, dmNearest and 8 bits.
void TGIFSubImage::Assign(const TBitmap& bitmap) {
  TGIFImage* image = Image();
  Assign(bitmap, image ? image->ColorReduction() : rmNone, image ? image->DitherMode() : dmNearest,
         image ? image->ReductionBits() : 8);
}

void TGIFSubImage::Assign(const TBitmap& bitmap, TColorReduction reduction, TDitherMode dither, int reductionBits,
                          const TPaletteEntries* palette) {
  // Clearing first drops the previous extensions and table, so the imported table starts empty and
  // the indices refer only to it.
  Clear();
  if (bitmap.Empty()) return;
  SetWidth(bitmap.Width());
  SetHeight(bitmap.Height());

  TGIFImage* image = Image();
  if (IsIndexed(bitmap.BitsPerPixel())) {
    FBitmap = bitmap;
  } else {
    FBitmap = QuantizeBitmap(bitmap, reduction, dither, palette, reductionBits);
    // A result that is neither indexed nor 24-bit is converted to 24 bits, the only true-colour
    // layout ImportTrueColourRows reads (three bytes per pixel).
    if (!IsIndexed(FBitmap->BitsPerPixel()) && FBitmap->BitsPerPixel() != 24)
      FBitmap = ConvertToTrueColour(*FBitmap, 24);
  }
  FData.assign(static_cast<size_t>(Width()) * Height(), 0);

  if (image) image->Progress(psStarting, 0, false, gif_msg::kConverting);
  try {
    // A reduction that produced nothing (an unknown mode) leaves the indices at 0.
    if (FBitmap->Width() == Width() && FBitmap->Height() == Height()) {
      if (IsIndexed(FBitmap->BitsPerPixel())) ImportIndexedRows(*FBitmap);
      else ImportTrueColourRows(*FBitmap);
    }
    if (bitmap.Transparent) ImportMask(bitmap);
  } catch (...) {
    // On any failure, a stop included, progress is ended at 0 before the exception passes on, so a
    // started conversion is never left open.
    if (image) image->Progress(psEnding, 0, false, gif_msg::kConverting);
    throw;
  }
  if (image) image->Progress(psEnding, 100, image->FPaletteModified, gif_msg::kConverting);
}

void TGIFSubImage::ImportIndexedRows(const TBitmap& bitmap) {
  FColorMap.ImportDIBColors(bitmap);
  const int width = Width();
  for (int y = 0; y < Height(); ++y) {
    if ((y & 31) == 0) ReportRowProgress(y);
    const uint8_t* row = bitmap.ScanLine(y);
    uint8_t* out = FData.data() + static_cast<size_t>(y) * width;
    switch (bitmap.BitsPerPixel()) {
      case 8:
        std::memcpy(out, row, static_cast<size_t>(width));
        break;
      case 4:
        // A 4-bit row holds two pixels per byte, high nibble first: x = 5 reads the low nibble of
        // byte 2.
        for (int x = 0; x < width; ++x) out[x] = (x & 1) ? (row[x >> 1] & 0x0F) : (row[x >> 1] >> 4);
        break;
      default:  // 1 bit, most significant bit first
        // x = 10 reads bit 5 of byte 1.
        for (int x = 0; x < width; ++x) out[x] = (row[x >> 3] >> (7 - (x & 7))) & 1;
        break;
    }
  }
}

// Colours enter the table in order of first appearance. A ring of the 8 most recently
// used colours spares most table searches; it never changes the result.
void TGIFSubImage::ImportTrueColourRows(const TBitmap& bitmap) {
  struct TRingSlot {
    TColor Color = 0xFFFFFFFFu;  // matches no 24-bit colour
    int Index = 0;
  };
  TRingSlot ring[8];
  int recent = 0;
  const int width = Width();
  for (int y = 0; y < Height(); ++y) {
    if ((y & 31) == 0) ReportRowProgress(y);
    const uint8_t* in = bitmap.ScanLine(y);
    uint8_t* out = FData.data() + static_cast<size_t>(y) * width;
    for (int x = 0; x < width; ++x, in += 3) {
      const TColor color = MakeColor(in[2], in[1], in[0]);
      int slot = recent;
      int hit = -1;
      // The search runs backwards from the last used slot ((slot + 7) & 7 is slot - 1 mod 8), so a
      // run of one colour hits at the first probe.
      for (int n = 0; n < 8; ++n, slot = (slot + 7) & 7)
        if (ring[slot].Color == color) {
          hit = slot;
          break;
        }
      if (hit >= 0) {
        recent = hit;
      } else {
        // On a miss, the slot after the last used one is overwritten, whatever it held.
        recent = (recent + 1) & 7;
        ring[recent] = TRingSlot{color, FColorMap.AddUnique(color)};
      }
      out[x] = static_cast<uint8_t>(ring[recent].Index);
    }
  }
}

// Transparent source pixels take a black entry appended to the (sorted) table.
void TGIFSubImage::ImportMask(const TBitmap& source) {
  if (source.Mask.size() != FData.size()) return;
  FColorMap.Optimize();
  const int count = FColorMap.Count();
  // The table needs room for one more entry: 256 entries leave no spare index, and an empty table
  // means there is no data to mark.
  if (count < 1 || count > 255) return;
  const int index = FColorMap.Add(MakeColor(0, 0, 0));
  bool any = false;
  for (size_t i = 0; i < FData.size(); ++i)
    if (source.Mask[i]) {
      FData[i] = static_cast<uint8_t>(index);
      any = true;
    }
  if (!any) {
    // No pixel was masked, so the added black entry is removed and no control block is made.
    FColorMap.Delete(index);
    return;
  }
  auto gce = std::make_unique<TGIFGraphicControlExtension>(this);
  gce->SetTransparent(true);
  gce->SetTransparentColorIndex(index);
  FExtensions.Add(std::move(gce));
}

}  // namespace cw
