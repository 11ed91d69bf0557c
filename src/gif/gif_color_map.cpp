/*
 * Holds a GIF colour table as a vector with its own count and capacity, plus an optimized flag
 * that changes how IndexOf searches. Each change of contents clears or copies that flag and calls
 * the virtual Changed. The global table turns Changed into its image's PaletteModified, and a
 * local table turns it into FreePalette on its frame. Each subclass finds its owning image through
 * its header or frame, and warnings go there. Optimize sorts by use over the frames that read the
 * table: every frame without a local table for the global one, or the one frame for a local one.
 */
#include "gif/gif_color_map.h"

#include <algorithm>

#include "gif/gif_header.h"
#include "gif/gif_image.h"
#include "gif/gif_image_types.h"
#include "gif/gif_sub_image.h"

namespace cw {

int TGIFColorMap::BitsPerPixel() const {
  if (FCount == 0) return 0;
  int bits = 1;
  while ((1 << bits) < FCount) ++bits;
  return bits;
}

// Capacity grows in steps: 16 entries, then multiples of 32, at most 256.
void TGIFColorMap::Reserve(int needed) {
  if (needed <= FCapacity) return;
  // needed 17 gives 32, needed 200 gives 224, needed 256 gives 256; resize keeps the existing
  // entries.
  const int capacity = needed <= 16 ? 16 : std::min(MaxColors, (needed + 31) / 32 * 32);
  FColorMap.resize(static_cast<size_t>(capacity));
  FCapacity = capacity;
}

int TGIFColorMap::Add(TColor color) {
  // Checked before Reserve, so a full table is left unchanged.
  if (FCount >= MaxColors) throw GIFException(gif_msg::kColorTableOverflow);
  Reserve(FCount + 1);
  FColorMap[FCount] = ToGIFColor(color);
  FOptimized = false;
  Changed();
  // Post-increment answers the slot just written.
  return FCount++;
}

int TGIFColorMap::IndexOf(TColor color) const {
  const TGIFColor c = ToGIFColor(color);
  // Among duplicate colours, an optimized table answers the lowest index and any other table the
  // highest.
  if (FOptimized) {
    for (int i = 0; i < FCount; ++i)
      if (FColorMap[i] == c) return i;
  } else {
    for (int i = FCount - 1; i >= 0; --i)
      if (FColorMap[i] == c) return i;
  }
  return -1;
}

int TGIFColorMap::AddUnique(TColor color) {
  const int index = IndexOf(color);
  return index >= 0 ? index : Add(color);
}

void TGIFColorMap::Delete(int index) {
  if (index < 0 || index >= FCount) throw GIFException(gif_msg::kInvalidColorIndex);
  // Shifts the later entries down by one; the capacity stays as it was.
  std::copy(FColorMap.begin() + index + 1, FColorMap.begin() + FCount, FColorMap.begin() + index);
  --FCount;
  FOptimized = false;
  Changed();
}

void TGIFColorMap::Clear() {
  // Drops the storage too, so the next Add reserves 16 entries again.
  FColorMap.clear();
  FCount = 0;
  FCapacity = 0;
  FOptimized = false;
  Changed();
}

TColor TGIFColorMap::Colors(int index) {
  if (index < 0 || index >= FCount) {
    Warning(gsWarning, gif_msg::kInvalidColorIndex);
    // Only an empty table fails here; otherwise entry 0 stands in.
    if (FCount == 0) throw GIFException(gif_msg::kColorTableEmpty);
    return ToColor(FColorMap[0]);
  }
  return ToColor(FColorMap[index]);
}

void TGIFColorMap::SetColors(int index, TColor color) {
  if (index < 0 || index >= FCount) throw GIFException(gif_msg::kInvalidColorIndex);
  FColorMap[index] = ToGIFColor(color);
  Changed();
}

void TGIFColorMap::Assign(const TGIFColorMap& source) {
  // Self-assignment returns without calling Changed.
  if (&source == this) return;
  FColorMap = source.FColorMap;
  FCount = source.FCount;
  FCapacity = source.FCapacity;
  FOptimized = source.FOptimized;
  Changed();
}

void TGIFColorMap::Replace(int count, const auto& entryAt) {
  // A negative count gives an empty table; a count over 256 keeps the first 256 entries.
  count = std::clamp(count, 0, MaxColors);
  FCount = 0;
  // Capacity only grows: a smaller import keeps the larger allocation.
  Reserve(count);
  for (int i = 0; i < count; ++i) FColorMap[i] = entryAt(i);
  FCount = count;
  FOptimized = false;
  Changed();
}

void TGIFColorMap::ImportPalette(const std::vector<TRGBQuad>& palette) {
  ImportColorTable(palette.data(), static_cast<int>(palette.size()));
}

void TGIFColorMap::ImportColorTable(const TRGBQuad* entries, int count) {
  // Only red, green and blue are taken from each entry.
  Replace(count, [entries](int i) { return TGIFColor{entries[i].Red, entries[i].Green, entries[i].Blue}; });
}

void TGIFColorMap::ImportDIBColors(const TBitmap& bitmap) { ImportPalette(bitmap.Palette()); }

void TGIFColorMap::ImportColorMap(const TGIFColor* entries, int count) {
  Replace(count, [entries](int i) { return entries[i]; });
}

std::vector<TRGBQuad> TGIFColorMap::ExportPalette() const {
  std::vector<TRGBQuad> palette;
  palette.reserve(static_cast<size_t>(FCount));
  for (int i = 0; i < FCount; ++i)
    palette.push_back(MakeRGBQuad(FColorMap[i].Red, FColorMap[i].Green, FColorMap[i].Blue));
  return palette;
}

void TGIFColorMap::Warning(TGIFSeverity severity, const std::string& message) {
  // Without an owning image the warning is dropped.
  if (TGIFImage* image = OwnerImage()) image->Warning(severity, message);
}

// Global table ---------------------------------------------------------------

TGIFImage* TGIFGlobalColorMap::OwnerImage() const { return FHeader ? FHeader->Image() : nullptr; }

void TGIFGlobalColorMap::Warning(TGIFSeverity severity, const std::string& message) {
  TGIFColorMap::Warning(severity, message);
}

void TGIFGlobalColorMap::Changed() {
  if (TGIFImage* image = OwnerImage()) image->PaletteModified();
}

bool TGIFGlobalColorMap::Optimize() {
  TGIFImage* image = OwnerImage();
  // No image or an empty one: nothing is sorted.
  if (!image || image->Empty()) return false;
  std::vector<TGIFSubImage*> users;
  for (const auto& frame : image->Images())
    if (frame->ColorMap().Count() == 0) users.push_back(frame.get());
  return SortByUse(users);
}

// Local table ----------------------------------------------------------------

TGIFImage* TGIFLocalColorMap::OwnerImage() const { return FSubImage ? FSubImage->Image() : nullptr; }

void TGIFLocalColorMap::Warning(TGIFSeverity severity, const std::string& message) {
  TGIFColorMap::Warning(severity, message);
}

void TGIFLocalColorMap::Changed() {
  if (FSubImage) FSubImage->FreePalette();
}

bool TGIFLocalColorMap::Optimize() {
  if (!FSubImage) return false;
  // Only this table's own frame is counted.
  return SortByUse({FSubImage});
}

}  // namespace cw
