// One frame of a GIF image: position and size on the logical screen, local colour
// table, one colour index per pixel and the extensions written before it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "common/bitmap.h"
#include "gif/gif_color_map.h"
#include "gif/gif_extensions.h"
#include "gif/gif_image_types.h"
#include "gif/gif_item.h"
#include "gif/gif_palettes.h"
#include "gif/gif_spill_file.h"

namespace cw {

inline constexpr uint8_t bsImageDescriptor = 0x2C;

#pragma pack(push, 1)
struct TImageDescriptor {
  uint8_t Separator = bsImageDescriptor;
  uint16_t Left = 0, Top = 0, Width = 0, Height = 0;
  uint8_t PackedFields = 0;
};
#pragma pack(pop)
static_assert(sizeof(TImageDescriptor) == 10);

// Descriptor packed byte.
inline constexpr uint8_t idLocalColorTable = 0x80;
inline constexpr uint8_t idInterlaced = 0x40;
inline constexpr uint8_t idSort = 0x20;
inline constexpr uint8_t idColorTableSize = 0x07;

class TGIFSubImage : public TGIFItem {
 public:
  explicit TGIFSubImage(TGIFImage* image);
  ~TGIFSubImage() override;

  // Placing; the logical screen grows to hold the frame (with warnings when it was
  // not empty). A size change drops the caches and reallocates zeroed data.
  int Left() const { return FImageDescriptor.Left; }
  int Top() const { return FImageDescriptor.Top; }
  int Width() const { return FImageDescriptor.Width; }
  int Height() const { return FImageDescriptor.Height; }
  void SetLeft(int value);
  void SetTop(int value);
  void SetWidth(int value);
  void SetHeight(int value);
  // Inclusive rectangle: width = Right - Left + 1.
  TGIFRect BoundsRect() const;
  void SetBoundsRect(const TGIFRect& rect);

  bool Interlaced() const { return FImageDescriptor.PackedFields & idInterlaced; }
  void SetInterlaced(bool value);

  // Addresses into the data; "Invalid pixel coordinates" outside the frame,
  // "Image is empty" for a row of a frame without data.
  uint8_t* Pixels(int x, int y);
  uint8_t* Scanline(int y);

  TGIFLocalColorMap& ColorMap() { return FColorMap; }
  const TGIFLocalColorMap& ColorMap() const { return FColorMap; }
  // The local table when it has entries, else the global one when that has entries,
  // else the (empty) local table.
  TGIFColorMap& ActiveColorMap();
  // A packed frame decodes its indices on the first access.
  uint8_t* Data() {
    Unpack();
    return FData.data();
  }
  const uint8_t* Data() const {
    Unpack();
    return FData.data();
  }
  int DataSize() const { return FCoded ? Width() * Height() : static_cast<int>(FData.size()); }
  TGIFExtensionList& Extensions() { return FExtensions; }
  const TGIFExtensionList& Extensions() const { return FExtensions; }
  TGIFGraphicControlExtension* GraphicControlExtension() const { return FGCE; }
  bool Transparent() const { return FTransparent; }
  // What the written file holds: the frame's graphic control block only once it is
  // in the frame's extension list (one created but never appended is not written),
  // and transparency only through that block. The optimizer works from these.
  TGIFGraphicControlExtension* WrittenControl() const {
    return FGCE && FExtensions.IndexOf(FGCE) >= 0 ? FGCE : nullptr;
  }
  bool WrittenTransparent() const;
  bool Empty() const { return (FData.empty() && !FCoded) || Width() == 0 || Height() == 0; }

  // Codes the indices now, as they would be written, and keeps only the coded bytes
  // (the cached bitmap goes too), so that a long animation holds each frame at about
  // its size in the file. Writing uses the bytes as they stand while the table sizes
  // and coder they were made with still hold; any access to the data decodes them
  // again. An empty or interlaced frame, or data the coder refuses, stays as it is
  // (the refusal is then raised when the frame is written).
  void Pack();
  bool Packed() const { return FCoded.has_value(); }
  // The size of the coded data (code size, sub-blocks, terminator); 0 unless packed.
  int64_t PackedBytes() const {
    return FCoded ? static_cast<int64_t>(FCoded->File ? FCoded->Size : FCoded->Bytes.size()) : 0;
  }
  // Moves a packed frame's coded bytes into `file`, where writing or decoding the
  // frame reads them back; for an animation too long to hold even coded.
  void SpillPacked(const std::shared_ptr<TSpillFile>& file);
  // For a step that mostly only reads the indices: `read` gets them and answers
  // whether it changed any, or is about to. A packed frame then goes back to the
  // coded bytes it had (no coding again) unless so; an unpacked one keeps its indices.
  bool ReadIndices(const std::function<bool(uint8_t* indices, int count)>& read);

  TGIFVersion Version() const override;
  int BitsPerPixel() const { return FColorMap.BitsPerPixel(); }
  int ColorResolution() const { return FColorMap.ColorResolution(); }

  // The cached bitmap; rendered from the data (8 bits, active table) when there is none.
  const TBitmap& Bitmap();
  bool HasBitmap() const { return FBitmap.has_value(); }
  void FreeBitmap() { FBitmap.reset(); }
  void FreeMask() {
    FMask.reset();
    FNeedMask = true;
  }
  void FreePalette() { FLocalPalette.clear(); }

  // Extensions, local table, data, size and transparency go; caches are dropped.
  void Clear();
  // Makes the frame from a bitmap (indexed: copied; other depths: reduced by the
  // image's settings). On an error the frame is left partly built.
  void Assign(const TBitmap& bitmap);
  // The same with the reduction settings given, for a frame made before it joins an
  // image (the image's settings are read by the other overload); `palette` is the
  // colour table rmPalette reduces to.
  void Assign(const TBitmap& bitmap, TColorReduction reduction, TDitherMode dither, int reductionBits,
              const TPaletteEntries* palette = nullptr);

  void SaveToStream(std::ostream& stream) override;

  // Moves the frame to another image (used when a frame is appended elsewhere).
  void SetImage(TGIFImage* image) { FImage = image; }

  TImageDescriptor FImageDescriptor;

  // Optimisation (gif_frame_optimize.cpp). Crop keeps the smallest rectangle holding
  // every non-transparent pixel of a transparent frame, or clears the frame when there
  // is none; Merge makes every pixel that repeats the previous frame's pixel transparent.
  void Crop();
  void Merge(TGIFSubImage* previous);

  // What Merge reads of the previous frame. A copy (`copy` true) keeps its own indices
  // and table, so the previous frame may be changed (merged in turn) while this one is
  // still merged with the picture it had.
  class TMergeSource {
   public:
    TMergeSource(TGIFSubImage& previous, bool copy);
    bool Usable() const { return FUsable; }

   private:
    friend class TGIFSubImage;
    bool FUsable = false;  // not empty, and its disposal leaves its picture on the screen
    int FLeft = 0, FTop = 0, FWidth = 0, FHeight = 0;
    const TGIFColorMap* FMap = nullptr;  // tells whether two frames share a table
    std::vector<TGIFColor> FColors;      // its active table's entries
    bool FTransparent = false;
    int FTransparentIndex = 0;
    const uint8_t* FData = nullptr;  // FWidth x FHeight indices
    std::vector<uint8_t> FCopy;
    bool FCopied = false;
  };
  void Merge(const TMergeSource& previous);

 private:
  friend class TGIFGraphicControlExtension;

  void Place(int left, int top, int width, int height);
  void ImportIndexedRows(const TBitmap& bitmap);
  void ImportTrueColourRows(const TBitmap& bitmap);
  void ImportMask(const TBitmap& source);
  void ReportRowProgress(int row);
  // Bits per pixel and number of valid indices the data is coded with.
  void CodingParameters(int& bitsPerPixel, int& maxColor) const;
  TGIFCompression CodingCompression() const;
  void Unpack() const;
  // Writes the kept coded bytes when they were made with these parameters.
  bool WriteCodedData(std::ostream& stream, int bitsPerPixel, int maxColor) const;

  struct TCodedData {
    std::vector<uint8_t> Bytes;  // minimum code size, sub-blocks, terminator
    int BitsPerPixel = 0;
    int MaxColor = 0;
    TGIFCompression Compression = gcLZW;
    std::shared_ptr<TSpillFile> File;  // when set, the bytes are there (Bytes is empty)
    int64_t Offset = 0;
    size_t Size = 0;
    std::vector<uint8_t> Load() const;
  };

  TGIFLocalColorMap FColorMap{this};
  // Width * Height indices, rows top to bottom; empty while the frame is packed
  // (decoding them back is not a change of the frame, hence mutable).
  mutable std::vector<uint8_t> FData;
  mutable std::optional<TCodedData> FCoded;
  bool FTransparent = false;
  TGIFGraphicControlExtension* FGCE = nullptr;  // not owned
  // Every graphic control block created for the frame, appended or not; those
  // still alive when the frame goes are told, so none keeps pointing at it.
  std::vector<TGIFGraphicControlExtension*> FControlBlocks;
  std::optional<TBitmap> FBitmap;
  std::optional<std::vector<uint8_t>> FMask;
  bool FNeedMask = true;
  std::vector<TRGBQuad> FLocalPalette;  // cached platform palette
  // Declared last so it is destroyed first: extensions still see the frame.
  TGIFExtensionList FExtensions;
};

using TGIFImageList = TGIFList<TGIFSubImage>;

}  // namespace cw
