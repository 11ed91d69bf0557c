// Merge and Crop of a frame: the two steps that turn the parts of a frame that repeat
// its predecessor into transparent pixels and cut the transparent border away.
#include <algorithm>
#include <cstring>
#include <memory>
#include <optional>
#include <vector>

#include "gif/gif_image.h"
#include "gif/gif_sub_image.h"

namespace cw {

namespace {

bool IsScreenCleared(const TGIFSubImage& frame) {
  const TGIFGraphicControlExtension* gce = frame.WrittenControl();
  return gce && (gce->Disposal() == dmBackground || gce->Disposal() == dmPrevious);
}

int TransparentIndexOf(const TGIFSubImage& frame) {
  return frame.WrittenControl() ? frame.WrittenControl()->TransparentColorIndex() : 0;
}

// The colour behind an index of a table, none when the index is outside it.
std::optional<TGIFColor> EntryOf(const TGIFColorMap& map, int index) {
  if (index >= map.Count()) return std::nullopt;
  return map.Entry(index);
}

// For a frame that shares the global table: the transparent index another transparent
// frame already uses there, unless this frame shows that index as a colour (reusing it
// would hide those pixels); -1 when a black entry has to be appended instead.
int ReusableGlobalIndex(TGIFImage& image, TGIFSubImage& frame) {
  for (const auto& other : image.Images()) {
    if (other.get() == &frame || other->ColorMap().Count() > 0 || !other->WrittenTransparent()) continue;
    const int index = TransparentIndexOf(*other);
    if (index >= image.GlobalColorMap().Count()) return -1;
    const uint8_t* data = frame.Data();
    return std::find(data, data + frame.DataSize(), index) == data + frame.DataSize() ? index : -1;
  }
  return -1;
}

}  // namespace

TGIFSubImage::TMergeSource::TMergeSource(TGIFSubImage& previous, bool copy) {
  FUsable = !previous.Empty() && !IsScreenCleared(previous);
  if (!FUsable) return;
  FLeft = previous.Left();
  FTop = previous.Top();
  FWidth = previous.Width();
  FHeight = previous.Height();
  const TGIFColorMap& map = previous.ActiveColorMap();
  FMap = &map;
  if (copy) FColors.assign(map.Data(), map.Data() + map.Count());
  FTransparent = previous.WrittenTransparent();
  FTransparentIndex = TransparentIndexOf(previous);
  FData = previous.Data();
  if (copy) {
    FCopy.assign(FData, FData + static_cast<size_t>(FWidth) * FHeight);
    FData = FCopy.data();
    FCopied = true;
  }
}

void TGIFSubImage::Merge(TGIFSubImage* previous) {
  if (previous) Merge(TMergeSource(*previous, false));
}

void TGIFSubImage::Merge(const TMergeSource& previous) {
  if (Empty() || !previous.FUsable) return;

  const int left = std::max(Left(), previous.FLeft);
  const int top = std::max(Top(), previous.FTop);
  const int right = std::min(Left() + Width(), previous.FLeft + previous.FWidth);
  const int bottom = std::min(Top() + Height(), previous.FTop + previous.FHeight);
  if (left >= right || top >= bottom) return;

  const bool wasTransparent = WrittenTransparent();
  TGIFImage* image = Image();
  if (!wasTransparent) {
    const int local = FColorMap.Count();
    const int global = image ? image->GlobalColorMap().Count() : 0;
    if (local > 0 ? local >= 256 : (global < 1 || global > 255)) return;
  }

  TGIFColorMap& map = ActiveColorMap();
  const bool sameMap = &map == previous.FMap;
  const bool previousTransparent = previous.FTransparent;
  const int previousIndex = previous.FTransparentIndex;
  // The previous frame's colour behind an index: its table as it stands, or the copy.
  const auto previousEntry = [&](int index) -> std::optional<TGIFColor> {
    if (!previous.FCopied) return EntryOf(*previous.FMap, index);
    if (index >= static_cast<int>(previous.FColors.size())) return std::nullopt;
    return previous.FColors[index];
  };
  int transparentIndex = wasTransparent ? TransparentIndexOf(*this) : -1;

  // Where the previous frame lets the picture below show, nothing is repeated
  // (256 is no index).
  const int showsThrough = previousTransparent ? previousIndex : 256;
  const int width = right - left;
  const auto mergeRows = [&](auto&& isEqual) {
    for (int y = top; y < bottom; ++y) {
      uint8_t* row = Scanline(y - Top()) + (left - Left());
      const uint8_t* below =
          previous.FData + static_cast<size_t>(y - previous.FTop) * previous.FWidth + (left - previous.FLeft);
      int x = 0;
      // Until the first repeated pixel gives an opaque frame its transparent index.
      for (; transparentIndex < 0 && x < width; ++x) {
        const int other = below[x];
        if (other == showsThrough || !isEqual(row[x], other)) continue;
        // Appending never moves the other entries.
        if (FColorMap.Count() == 0 && image) transparentIndex = ReusableGlobalIndex(*image, *this);
        if (transparentIndex < 0) transparentIndex = map.Add(MakeColor(0, 0, 0));
        row[x] = static_cast<uint8_t>(transparentIndex);
      }
      // Then every pixel is settled without a branch on the outcome: a repeated one
      // takes the transparent index (a pixel that has it already keeps it either way).
      const uint8_t transparent = static_cast<uint8_t>(transparentIndex);
      for (; x < width; ++x) {
        const int index = row[x];
        const int other = below[x];
        const bool repeated = (other != showsThrough) & isEqual(index, other);
        row[x] = repeated ? transparent : static_cast<uint8_t>(index);
      }
    }
  };

  if (!sameMap) {
    // Two tables: pixels repeat when their colours are the same. An index outside its
    // table has no colour, and the values standing for that differ between the two
    // sides. The black entry appended for transparency is only ever met as the
    // transparent index itself, which is kept either way.
    uint32_t colors[256], previousColors[256];
    for (int i = 0; i < 256; ++i) {
      const auto a = EntryOf(map, i);
      const auto b = previousEntry(i);
      colors[i] = a ? ToColor(*a) : 0x1000000u;
      previousColors[i] = b ? ToColor(*b) : 0x2000000u;
    }
    mergeRows([&](int index, int other) { return colors[index] == previousColors[other]; });
  } else {
    // One table, which the appended black changes for both frames: equality is
    // answered per pair of indices on first sight and then kept.
    enum : uint8_t { kUnknown, kEqual, kDifferent };
    std::vector<uint8_t> equal(256 * 256, kUnknown);
    mergeRows([&](int index, int other) {
      uint8_t& known = equal[index * 256 + other];
      if (known == kUnknown) [[unlikely]] {
        const auto a = EntryOf(map, index);
        const auto b = previousEntry(other);
        known = index == other || (a && b && *a == *b) ? kEqual : kDifferent;
      }
      return known == kEqual;
    });
  }

  if (!wasTransparent && transparentIndex >= 0) {
    TGIFGraphicControlExtension* gce = WrittenControl();
    if (!gce) {
      // A block created for the frame but never appended is not written, so it cannot
      // carry the transparency: the appended one becomes the frame's own.
      auto created = std::make_unique<TGIFGraphicControlExtension>(this);
      gce = created.get();
      FExtensions.Add(std::move(created));
      FGCE = gce;
    }
    gce->SetTransparent(true);
    gce->SetTransparentColorIndex(transparentIndex);
  }
  FreeBitmap();
  FreeMask();
}

void TGIFSubImage::Crop() {
  if (!WrittenTransparent() || Empty()) return;
  const uint8_t transparent = static_cast<uint8_t>(TransparentIndexOf(*this));
  const int width = Width();
  const int height = Height();

  // Bounding box of the pixels that show something. Only a cut changes the indices,
  // so a frame held coded keeps its coded bytes when there is nothing to cut.
  int left = width, right = -1, top = height, bottom = -1;
  ReadIndices([&](uint8_t* data, int) {
    for (int y = 0; y < height; ++y) {
      const uint8_t* row = data + static_cast<size_t>(y) * width;
      int first = 0;
      while (first < width && row[first] == transparent) ++first;
      if (first == width) continue;
      int last = width - 1;
      while (row[last] == transparent) --last;
      left = std::min(left, first);
      right = std::max(right, last);
      top = std::min(top, y);
      bottom = y;
    }
    return right >= 0 && (right - left + 1 != width || bottom - top + 1 != height);
  });
  if (right < 0) {
    Clear();
    return;
  }

  const int newWidth = right - left + 1;
  const int newHeight = bottom - top + 1;
  if (newWidth != width || newHeight != height) {
    std::vector<uint8_t> kept(static_cast<size_t>(newWidth) * newHeight);
    for (int y = 0; y < newHeight; ++y)
      std::memcpy(kept.data() + static_cast<size_t>(y) * newWidth,
                  FData.data() + static_cast<size_t>(top + y) * width + left, static_cast<size_t>(newWidth));
    Place(Left() + left, Top() + top, newWidth, newHeight);
    FData = std::move(kept);
  }
  FreeBitmap();
  FreeMask();
}

}  // namespace cw
