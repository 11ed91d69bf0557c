// Sorting a colour table by use, shared by the optimiser and the import of a
// transparency mask.
#include <cstdint>
#include <vector>

#include "gif/gif_color_map.h"
#include "gif/gif_index_count.h"
#include "gif/gif_partition_sort.h"
#include "gif/gif_sub_image.h"

namespace cw {

namespace {
struct TUse {
  int64_t Count;
  int Index;
};
}  // namespace

bool TGIFColorMap::SortByUse(const std::vector<TGIFSubImage*>& frames) {
  if (FCount <= 1) return false;
  FOptimized = true;

  std::vector<TUse> uses(static_cast<size_t>(FCount));
  for (int i = 0; i < FCount; ++i) uses[i] = TUse{0, i};
  for (TGIFSubImage* frame : frames) {
    int64_t counts[256];
    CountIndices(frame->Data(), static_cast<size_t>(frame->DataSize()), counts);
    for (int i = 0; i < FCount; ++i) uses[i].Count += counts[i];  // indices outside the table are not counted
  }
  PartitionSort(uses, 0, FCount - 1, [](const TUse& a, const TUse& b) { return a.Count > b.Count; });

  bool moved = false;
  for (int i = 0; i < FCount; ++i) moved |= uses[i].Index != i;
  if (!moved) return false;

  uint8_t newIndex[256];
  for (int i = 0; i < 256; ++i) newIndex[i] = static_cast<uint8_t>(i);  // outside the table: kept
  for (int i = 0; i < FCount; ++i) newIndex[uses[i].Index] = static_cast<uint8_t>(i);
  for (TGIFSubImage* frame : frames) {
    uint8_t* p = frame->Data();
    for (int n = frame->DataSize(); n > 0; --n, ++p) *p = newIndex[*p];
    if (frame->WrittenTransparent() && frame->WrittenControl()) {
      auto* gce = frame->WrittenControl();
      gce->FGCExtension.TransparentColorIndex = newIndex[gce->FGCExtension.TransparentColorIndex];
    }
  }

  std::vector<TGIFColor> sorted(FColorMap);
  int count = FCount;
  for (int i = 0; i < FCount; ++i) {
    sorted[i] = FColorMap[uses[i].Index];
    if (uses[i].Count == 0 && count == FCount) count = i;
  }
  FColorMap.swap(sorted);
  FCount = count;
  Changed();
  return true;
}

}  // namespace cw
