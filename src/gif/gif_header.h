// The logical screen of a GIF image with its global colour table, and the trailer.
#pragma once

#include <cstdint>

#include "gif/gif_color_map.h"
#include "gif/gif_item.h"

namespace cw {

#pragma pack(push, 1)
struct TLogicalScreenDescriptor {
  uint16_t ScreenWidth = 0;
  uint16_t ScreenHeight = 0;
  uint8_t PackedFields = 0;
  uint8_t BackgroundColorIndex = 0;
  uint8_t AspectRatio = 0;
};
#pragma pack(pop)
static_assert(sizeof(TLogicalScreenDescriptor) == 7);

// Logical screen packed byte.
inline constexpr uint8_t lsdGlobalColorTable = 0x80;
inline constexpr uint8_t lsdColorResolution = 0x70;
inline constexpr uint8_t lsdSort = 0x08;
inline constexpr uint8_t lsdColorTableSize = 0x07;

inline constexpr uint8_t bsTrailer = 0x3B;

class TGIFHeader : public TGIFItem {
 public:
  explicit TGIFHeader(TGIFImage* image) : TGIFItem(image) {}

  // gv89a when the global table is sorted or an aspect ratio is set.
  TGIFVersion Version() const override;
  void Clear();
  // Recomputes the packed byte from the tables of the image.
  void Prepare();
  // Signature (by the image's version), logical screen and global table.
  void SaveToStream(std::ostream& stream) override;

  TGIFGlobalColorMap& ColorMap() { return FColorMap; }
  const TGIFGlobalColorMap& ColorMap() const { return FColorMap; }

  TLogicalScreenDescriptor FLogicalScreenDescriptor;

 private:
  TGIFGlobalColorMap FColorMap{this};
};

class TGIFTrailer : public TGIFItem {
 public:
  using TGIFItem::TGIFItem;
  void SaveToStream(std::ostream& stream) override;
};

}  // namespace cw
