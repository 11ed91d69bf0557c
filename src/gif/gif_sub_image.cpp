/*
 * Frame geometry, pixel access and rendering. Every change of position or size goes through Place,
 * which checks the 16-bit range, drops caches and data only when the size changes, and grows the
 * owning image. Pixels and Scanline call Unpack before addressing, so a packed frame is decoded on
 * first access. Bitmap renders an 8-bit bitmap from the indices and the active colour table, and
 * caches it.
 */
#include "gif/gif_sub_image.h"

#include <cstring>

#include "common/rounding.h"
#include "gif/gif_image.h"

namespace cw {

TGIFSubImage::TGIFSubImage(TGIFImage* image) : TGIFItem(image) {}

TGIFSubImage::~TGIFSubImage() {
  FExtensions.Clear();
  // Control blocks may outlive the frame; clearing their back pointer keeps them from pointing at
  // a destroyed frame.
  for (TGIFGraphicControlExtension* block : FControlBlocks) block->FSubImage = nullptr;
}

void TGIFSubImage::Place(int left, int top, int width, int height) {
  // The file stores each value, and each far edge, in 16 bits.
  if (left < 0 || top < 0 || width < 0 || height < 0 || left + width > 0xFFFF || top + height > 0xFFFF)
    throw GIFException(gif_msg::kInvalidPixelCoordinates);
  // Compared before the descriptor is overwritten, so a pure move keeps data and caches: moving a
  // 10x10 frame from (0,0) to (5,5) keeps its 100 indices.
  const bool resized = width != Width() || height != Height();
  FImageDescriptor.Left = static_cast<uint16_t>(left);
  FImageDescriptor.Top = static_cast<uint16_t>(top);
  FImageDescriptor.Width = static_cast<uint16_t>(width);
  FImageDescriptor.Height = static_cast<uint16_t>(height);
  if (resized) {
    FreeBitmap();
    FreeMask();
    FCoded.reset();
    FData.assign(static_cast<size_t>(width) * height, 0);
  }
  // The screen must reach each far edge: a 20x10 frame at (5,3) needs at least 25x13.
  if (TGIFImage* image = Image()) image->GrowToHold(left + width, top + height);
}

void TGIFSubImage::SetLeft(int value) { Place(value, Top(), Width(), Height()); }
void TGIFSubImage::SetTop(int value) { Place(Left(), value, Width(), Height()); }
void TGIFSubImage::SetWidth(int value) { Place(Left(), Top(), value, Height()); }
void TGIFSubImage::SetHeight(int value) { Place(Left(), Top(), Width(), value); }

TGIFRect TGIFSubImage::BoundsRect() const {
  return TGIFRect{Left(), Top(), Left() + Width() - 1, Top() + Height() - 1};
}

void TGIFSubImage::SetBoundsRect(const TGIFRect& rect) {
  Place(rect.Left, rect.Top, rect.Right - rect.Left + 1, rect.Bottom - rect.Top + 1);
}

void TGIFSubImage::SetInterlaced(bool value) {
  FImageDescriptor.PackedFields = static_cast<uint8_t>(value ? FImageDescriptor.PackedFields | idInterlaced
                                                             : FImageDescriptor.PackedFields & ~idInterlaced);
}

uint8_t* TGIFSubImage::Pixels(int x, int y) {
  if (x < 0 || y < 0 || x >= Width() || y >= Height()) throw GIFException(gif_msg::kInvalidPixelCoordinates);
  Unpack();
  if (FData.empty()) throw GIFException(gif_msg::kImageEmpty);
  // Row-major layout: pixel (3,2) of a 10-wide frame is at offset 2*10+3 = 23.
  return FData.data() + static_cast<size_t>(y) * Width() + x;
}

uint8_t* TGIFSubImage::Scanline(int y) {
  Unpack();
  if (FData.empty()) throw GIFException(gif_msg::kImageEmpty);
  if (y < 0 || y >= Height()) throw GIFException(gif_msg::kInvalidPixelCoordinates);
  return FData.data() + static_cast<size_t>(y) * Width();
}

TGIFColorMap& TGIFSubImage::ActiveColorMap() {
  if (FColorMap.Count() > 0) return FColorMap;
  if (TGIFImage* image = Image(); image && image->GlobalColorMap().Count() > 0) return image->GlobalColorMap();
  return FColorMap;
}

// The frame reports 89a when its table is optimized or it has extensions, otherwise 87a.
TGIFVersion TGIFSubImage::Version() const { return FColorMap.Optimized() || FExtensions.Count() > 0 ? gv89a : gv87a; }

void TGIFSubImage::Clear() {
  FExtensions.Clear();
  FColorMap.Clear();
  FData.clear();
  FCoded.reset();
  FImageDescriptor.Width = 0;
  FImageDescriptor.Height = 0;
  FTransparent = false;
  FreeBitmap();
  FreeMask();
}

const TBitmap& TGIFSubImage::Bitmap() {
  if (FBitmap) return *FBitmap;
  TGIFImage* image = Image();
  if (image) image->Progress(psStarting, 0, false, gif_msg::kRendering);
  TBitmap bitmap(Width(), Height(), 8);
  std::vector<TRGBQuad> palette = ActiveColorMap().ExportPalette();
  // Padded to 256 entries, so every 8-bit index has a palette entry even when the table is
  // shorter.
  palette.resize(256);
  bitmap.Palette() = std::move(palette);
  if (!Empty())
    for (int y = 0; y < Height(); ++y) std::memcpy(bitmap.ScanLine(y), Scanline(y), static_cast<size_t>(Width()));
  FBitmap = std::move(bitmap);
  if (image) image->Progress(psEnding, 100, false, gif_msg::kRendering);
  return *FBitmap;
}

bool TGIFSubImage::WrittenTransparent() const {
  const TGIFGraphicControlExtension* gce = WrittenControl();
  return gce && gce->Transparent();
}

}  // namespace cw
