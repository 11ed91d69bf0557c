// Colour tables of the GIF image: the global table of the logical screen and the
// local table of a frame.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "common/bitmap.h"
#include "gif/gif_types.h"

namespace cw {

class TGIFHeader;
class TGIFImage;
class TGIFSubImage;

// One table entry as it is written to the file: red, green, blue.
struct TGIFColor {
  uint8_t Red = 0;
  uint8_t Green = 0;
  uint8_t Blue = 0;
  friend bool operator==(const TGIFColor&, const TGIFColor&) = default;
};
static_assert(sizeof(TGIFColor) == 3);

inline TGIFColor ToGIFColor(TColor c) { return TGIFColor{ColorRed(c), ColorGreen(c), ColorBlue(c)}; }
inline TColor ToColor(TGIFColor c) { return MakeColor(c.Red, c.Green, c.Blue); }

class TGIFColorMap {
 public:
  static constexpr int MaxColors = 256;

  TGIFColorMap() = default;
  TGIFColorMap(const TGIFColorMap&) = delete;
  TGIFColorMap& operator=(const TGIFColorMap&) = delete;
  virtual ~TGIFColorMap() = default;

  int Count() const { return FCount; }
  int Capacity() const { return FCapacity; }
  bool Optimized() const { return FOptimized; }
  void SetOptimized(bool value) { FOptimized = value; }

  // 0 when empty, else the smallest n >= 1 with 2^n >= Count.
  int BitsPerPixel() const;
  int ColorResolution() const { return BitsPerPixel() - 1; }

  // Appends a colour and answers its index; "Color table overflow" at 256 entries.
  int Add(TColor color);
  // Exact match; a sorted table answers the first match, any other the last one; -1 if absent.
  int IndexOf(TColor color) const;
  int AddUnique(TColor color);
  void Delete(int index);
  void Clear();

  // Out-of-range reads warn "Invalid color index", then fail on an empty table or
  // answer entry 0; out-of-range writes fail.
  TColor Colors(int index);
  void SetColors(int index, TColor color);

  void Assign(const TGIFColorMap& source);
  // All imports replace the contents with up to 256 entries.
  void ImportPalette(const std::vector<TRGBQuad>& palette);
  void ImportColorTable(const TRGBQuad* entries, int count);
  void ImportDIBColors(const TBitmap& bitmap);
  void ImportColorMap(const TGIFColor* entries, int count);
  // The entries as a palette (empty for an empty table).
  std::vector<TRGBQuad> ExportPalette() const;

  // Entries 0..Count-1 (the table stays valid until the next change of size).
  const TGIFColor* Data() const { return FColorMap.data(); }
  const TGIFColor& Entry(int index) const { return FColorMap[index]; }

  virtual void Warning(TGIFSeverity severity, const std::string& message);
  // Sorts the table by use; answers whether it did anything.
  virtual bool Optimize() { return false; }
  virtual void Changed() {}

 protected:
  // Sorts by descending use over the given frames' pixels, renumbering them (and the
  // transparent index of the transparent ones); unused colours drop off the end
  // unless the table was already in order.
  bool SortByUse(const std::vector<TGIFSubImage*>& frames);
  virtual TGIFImage* OwnerImage() const { return nullptr; }

 private:
  void Reserve(int needed);
  void Replace(int count, const auto& entryAt);

  std::vector<TGIFColor> FColorMap;  // FCapacity entries allocated
  int FCount = 0;
  int FCapacity = 0;
  bool FOptimized = false;
};

class TGIFGlobalColorMap : public TGIFColorMap {
 public:
  explicit TGIFGlobalColorMap(TGIFHeader* header) : FHeader(header) {}
  TGIFHeader* Header() const { return FHeader; }
  void Warning(TGIFSeverity severity, const std::string& message) override;
  bool Optimize() override;
  void Changed() override;

 protected:
  TGIFImage* OwnerImage() const override;

 private:
  TGIFHeader* FHeader;
};

class TGIFLocalColorMap : public TGIFColorMap {
 public:
  explicit TGIFLocalColorMap(TGIFSubImage* subImage) : FSubImage(subImage) {}
  TGIFSubImage* SubImage() const { return FSubImage; }
  void Warning(TGIFSeverity severity, const std::string& message) override;
  bool Optimize() override;
  void Changed() override;

 protected:
  TGIFImage* OwnerImage() const override;

 private:
  TGIFSubImage* FSubImage;
};

}  // namespace cw
