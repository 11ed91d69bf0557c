// One global colour table for a whole image: the colours of every table are counted,
// equal colours joined, the most used ones kept (at most 256, or 255 and a
// transparent black) and every other colour mapped to its nearest kept colour.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gif/gif_color_map.h"

namespace cw {

class TGIFImage;
class TGIFSubImage;

// One colour of one table.
struct TOptimizeEntry {
  static constexpr int32_t kDropped = -1;
  static constexpr int32_t kUnassigned = 256;

  int32_t Count = 0;  // pixels using the colour; kDropped once pruned as unused
  int32_t OldIndex = 0;
  int32_t NewIndex = kUnassigned;
  TColor Value = 0;                  // red | green << 8 | blue << 16
  TOptimizeEntry* SameAs = nullptr;  // the entry this colour was joined into
};

// The entries of one colour table and the frames counted into it.
class THistogram {
 public:
  explicit THistogram(TGIFColorMap& colorMap);

  // Counts the frame's visible pixels. Answers whether it has transparent pixels;
  // a transparent frame without any loses its transparency.
  bool ProcessSubImage(TGIFSubImage& frame);
  // The same in two halves, for histograms filled side by side: Count touches only
  // the frame and this histogram; the warning is left to the caller's thread.
  struct TTally {
    bool Hidden = false;   // the frame has transparent pixels
    bool Outside = false;  // indices outside the table were set to 0
  };
  TTally Count(TGIFSubImage& frame);
  // Sorts by descending use and drops the unused entries.
  void Prune();
  // Old index -> new index through the chosen table; transparent pixels of transparent
  // frames take the new transparent index when there is one.
  void MapImages(int newTransparentIndex);

  int Count() const { return FCount; }
  std::vector<TOptimizeEntry>& List() { return FList; }
  const std::vector<TGIFSubImage*>& Images() const { return FImages; }

 private:
  int FCount;
  TGIFColorMap* FColorMap;
  std::vector<TOptimizeEntry> FList;
  std::vector<TGIFSubImage*> FImages;
};

class TColorMapOptimizer {
 public:
  explicit TColorMapOptimizer(TGIFImage& image);
  void Optimize();

 private:
  void BuildHistograms();
  void JoinEqualColors();
  void ChooseColors();
  void ApplyColorMap();

  TGIFImage& FImage;
  std::vector<std::unique_ptr<THistogram>> FHistogramList;
  std::vector<TOptimizeEntry*> FHistogram;  // used entries of all histograms, not owned
  TGIFColor FColorMap[TGIFColorMap::MaxColors] = {};
  int FFinalCount = 0;
  bool FUseTransparency = false;
  int FNewTransparentColorIndex = -1;
};

}  // namespace cw
