/*
 * Implements TGIFImage, which owns its frames in FImages and keeps the logical screen in FHeader.
 * Adding a frame moves its ownership into FImages, then drops the cached rendered bitmap and fires
 * Changed. Changing the screen size works the same way. Bitmap() builds that picture lazily and
 * caches it in FBitmap until FreeBitmap. SetWidth and SetHeight refuse to cut into a frame, while
 * GrowToHold only ever enlarges the screen. Warnings, progress and changes go to the optional
 * event callbacks, and items reach them through their image.
 */
#include "gif/gif_image.h"

#include <algorithm>
#include <cstring>

namespace cw {

TGIFImage::TGIFImage() = default;

// Frames hold a pointer back to this image, so they are destroyed here while every other member
// still exists.
TGIFImage::~TGIFImage() {
  StopDraw();
  FImages.Clear();
}

int TGIFImage::Add(const TBitmap& bitmap) {
  const TLogicalScreenDescriptor screen = FHeader.FLogicalScreenDescriptor;
  FPaletteModified = false;
  auto frame = std::make_unique<TGIFSubImage>(this);
  try {
    frame->Assign(bitmap);
  } catch (...) {
    // Placing the frame may have grown the screen; a failed Add leaves the image as it was.
    frame.reset();
    FHeader.FLogicalScreenDescriptor = screen;
    FreeBitmap();
    throw;
  }
  // The other overload attaches and appends the frame, so the answer is its position, Count() - 1.
  return Add(std::move(frame));
}

int TGIFImage::Add(std::unique_ptr<TGIFSubImage> frame) {
  // Checked before the list or the cache is touched.
  if (!frame) throw GIFException(gif_msg::kUnsupportedObject);
  frame->SetImage(this);
  const int index = FImages.Add(std::move(frame));
  FreeBitmap();
  Changed();
  return index;
}

void TGIFImage::Assign(const TBitmap& bitmap) {
  Clear();
  Add(bitmap);
}

// Example of the clipping below: screen 100x80 and a 40x30 frame at (70,60) give rows = min(30,
// 80-60) = 20 and columns = min(40, 100-70) = 30.
const TBitmap& TGIFImage::Bitmap() {
  if (FBitmap) return *FBitmap;
  if (Empty()) return FBitmap.emplace();
  TGIFSubImage& first = *FImages[0];
  if (first.Width() == Width() && first.Height() == Height()) return FBitmap.emplace(first.Bitmap());
  // A first frame that does not cover the screen: drawn at its place over index 0.
  TBitmap screen(Width(), Height(), 8);
  std::vector<TRGBQuad> palette = first.ActiveColorMap().ExportPalette();
  // Padded so any 8-bit index in the frame's pixels has a palette entry.
  palette.resize(256);
  screen.Palette() = std::move(palette);
  // A frame taken over from another image may reach past this screen: clip it.
  const int rows = std::min(first.Height(), Height() - first.Top());
  const int columns = std::min(first.Width(), Width() - first.Left());
  // columns is zero or less when the frame starts at or past the right edge; rows zero or less
  // just skips the loop.
  if (!first.Empty() && columns > 0)
    for (int y = 0; y < rows; ++y)
      std::memcpy(screen.ScanLine(first.Top() + y) + first.Left(), first.Scanline(y), static_cast<size_t>(columns));
  return FBitmap.emplace(std::move(screen));
}

void TGIFImage::AssignTo(TBitmap& bitmap) { bitmap = Bitmap(); }

void TGIFImage::Clear() {
  StopDraw();
  FreeBitmap();
  FImages.Clear();
  GlobalColorMap().Clear();
  FHeader.FLogicalScreenDescriptor.ScreenWidth = 0;
  FHeader.FLogicalScreenDescriptor.ScreenHeight = 0;
  // Recomputes the packed byte from the tables, which are now empty.
  FHeader.Prepare();
  FGlobalPalette.clear();
}

void TGIFImage::StoreWidth(int value) {
  // Kept within the 16-bit field: 70000 becomes 65535 and -5 becomes 0; there is no frame check
  // here, unlike SetWidth.
  FHeader.FLogicalScreenDescriptor.ScreenWidth = static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
  FreeBitmap();
  Changed();
}

void TGIFImage::StoreHeight(int value) {
  FHeader.FLogicalScreenDescriptor.ScreenHeight = static_cast<uint16_t>(std::clamp(value, 0, 0xFFFF));
  FreeBitmap();
  Changed();
}

void TGIFImage::SetWidth(int value) {
  // An unchanged value returns without firing Changed.
  if (value == Width()) return;
  for (const auto& frame : FImages)
    if (value < frame->Left() + frame->Width()) throw GIFException(gif_msg::kWidthTooSmall);
  StoreWidth(value);
}

void TGIFImage::SetHeight(int value) {
  if (value == Height()) return;
  for (const auto& frame : FImages)
    if (value < frame->Top() + frame->Height()) throw GIFException(gif_msg::kHeightTooSmall);
  StoreHeight(value);
}

// Warns only when the screen already had a size, so a 0x0 screen grows silently. Growing width 100
// to 120 gives kWidthTooSmall and then one kExceedsScreen, even if the height grew as well.
void TGIFImage::GrowToHold(int right, int bottom) {
  bool warned = false;
  if (Width() < right) {
    if (Width() >= 1) {
      Warning(gsWarning, gif_msg::kWidthTooSmall);
      warned = true;
    }
    StoreWidth(right);
  }
  if (Height() < bottom) {
    if (Height() >= 1) {
      Warning(gsWarning, gif_msg::kHeightTooSmall);
      warned = true;
    }
    StoreHeight(bottom);
  }
  if (warned) Warning(gsWarning, gif_msg::kExceedsScreen);
}

int TGIFImage::BitsPerPixel() const {
  int bits = FHeader.ColorMap().BitsPerPixel();
  for (const auto& frame : FImages) bits = std::max(bits, frame->BitsPerPixel());
  return bits;
}

int TGIFImage::ColorResolution() const {
  int resolution = FHeader.ColorMap().ColorResolution();
  for (const auto& frame : FImages) resolution = std::max(resolution, frame->ColorResolution());
  return resolution;
}

// Stops at the first frame that reports gv89a; with no frames the answer stays gvUnknown.
TGIFVersion TGIFImage::Version() const {
  TGIFVersion version = gvUnknown;
  for (const auto& frame : FImages) {
    version = std::max(version, frame->Version());
    if (version == gv89a) break;
  }
  return version;
}

void TGIFImage::SetBackgroundColorIndex(int index) {
  const int count = GlobalColorMap().Count();
  // Checked only against a non-empty global table: with 16 entries, index 20 warns and stores 0.
  if (count > 0 && (index < 0 || index >= count)) {
    Warning(gsWarning, gif_msg::kInvalidColorIndex);
    index = 0;
  }
  FHeader.FLogicalScreenDescriptor.BackgroundColorIndex = static_cast<uint8_t>(index);
}

TColor TGIFImage::BackgroundColor() { return GlobalColorMap().Colors(BackgroundColorIndex()); }

void TGIFImage::SetBackgroundColor(TColor color) {
  // Takes the index that AddUnique answers for the colour, kept to its low byte.
  FHeader.FLogicalScreenDescriptor.BackgroundColorIndex = static_cast<uint8_t>(GlobalColorMap().AddUnique(color));
}

void TGIFImage::SetReductionBits(int value) {
  if (value < 3 || value > 8) throw GIFException(gif_msg::kInvalidBitsPerPixel);
  FReductionBits = value;
}

void TGIFImage::Warning(TGIFSeverity severity, const std::string& message) {
  if (OnWarning) OnWarning(*this, severity, message);
}

void TGIFImage::Progress(TProgressStage stage, int percent, bool redraw, const std::string& message) {
  if (OnProgress) OnProgress(*this, stage, percent, redraw, TGIFRect{0, 0, Width(), Height()}, message);
}

void TGIFImage::Changed() {
  if (OnChange) OnChange(*this);
}

// An item without an image drops the warning.
void TGIFItem::Warning(TGIFSeverity severity, const std::string& message) {
  if (TGIFImage* image = Image()) image->Warning(severity, message);
}

}  // namespace cw
