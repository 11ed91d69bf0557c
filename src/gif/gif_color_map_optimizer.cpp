/*
 * Rebuilds an image's colour tables as a single global table ordered by use. Optimize runs its
 * steps in a fixed order. BuildHistograms counts pixel indices per table: the global table over
 * frames with no local table, and each local table over its own frame. Each histogram is pruned of
 * unused entries, and the survivors are gathered as pointers into one list. JoinEqualColors merges
 * equal colours across tables. ChooseColors keeps the most used 256 colours (255 when a
 * transparent slot is needed) and maps the rest to their nearest kept colour. ApplyColorMap clears
 * the local tables, imports the new global table and rewrites every counted frame's pixels.
 */
#include "gif/gif_color_map_optimizer.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <utility>
#include <vector>

#include "gif/gif_image.h"
#include "gif/gif_index_count.h"
#include "gif/gif_parallel.h"
#include "gif/gif_partition_sort.h"
#include "gif/gif_stop.h"

namespace cw {

namespace {

constexpr int32_t kMaxCount = std::numeric_limits<int32_t>::max();

// Saturates instead of wrapping: kMaxCount + 5 stays kMaxCount.
int32_t AddCounts(int64_t a, int64_t b) { return static_cast<int32_t>(std::min<int64_t>(a + b, kMaxCount)); }

// Sum of absolute component differences, 0..765.
int Distance(TColor a, TColor b) {
  return std::abs(ColorRed(a) - ColorRed(b)) + std::abs(ColorGreen(a) - ColorGreen(b)) +
         std::abs(ColorBlue(a) - ColorBlue(b));
}

bool MoreUsed(const TOptimizeEntry& a, const TOptimizeEntry& b) { return a.Count > b.Count; }

}  // namespace

// Histogram -------------------------------------------------------------------

THistogram::THistogram(TGIFColorMap& colorMap)
    : FCount(colorMap.Count()), FColorMap(&colorMap), FList(static_cast<size_t>(colorMap.Count())) {
  for (int i = 0; i < FCount; ++i) {
    // OldIndex keeps the table position, so MapImages can still map pixels after sorting and
    // pruning.
    FList[i].OldIndex = i;
    FList[i].Value = ToColor(colorMap.Entry(i));
  }
}

bool THistogram::ProcessSubImage(TGIFSubImage& frame) {
  const TTally tally = Count(frame);
  // Warned once per frame rather than once per pixel.
  if (tally.Outside) frame.Warning(gsWarning, gif_msg::kColorNotInTable);
  return tally.Hidden;
}

THistogram::TTally THistogram::Count(TGIFSubImage& frame) {
  // Registered before counting, so MapImages rewrites every frame counted with this histogram.
  FImages.push_back(&frame);
  TGIFGraphicControlExtension* gce = frame.WrittenControl();
  // A transparent index counts only when the frame writes transparency and has a control
  // extension.
  const int transparent = frame.WrittenTransparent() && gce ? gce->TransparentColorIndex() : -1;

  int64_t counts[256];
  TTally tally;
  // Counting leaves a frame held coded as it was; only an index outside the table
  // changes it: such pixels become 0 and count as 0.
  tally.Outside = frame.ReadIndices([&](uint8_t* indices, int count) {
    CountIndices(indices, count, counts);
    int64_t outside = 0;
    // Indices FCount..255 lie outside the table; their totals are moved onto entry 0. With 4
    // entries and 10 pixels at index 7, counts[0] grows by 10.
    for (int i = FCount; i < 256; ++i) outside += std::exchange(counts[i], 0);
    // A block with no outside index is left untouched.
    if (outside == 0) return false;
    counts[0] += outside;
    for (int n = 0; n < count; ++n)
      if (indices[n] >= FCount) indices[n] = 0;
    return true;
  });
  if (const TGIFImage* image = frame.Image()) image->HoldCoded(frame);
  int64_t hidden = 0;
  // Transparent pixels are not counted toward their entry, so that entry can be pruned; MapImages
  // sends them to the new transparent slot.
  if (transparent >= 0) hidden = std::exchange(counts[transparent], 0);
  for (int i = 0; i < FCount; ++i) FList[i].Count = AddCounts(FList[i].Count, counts[i]);

  // A transparent index that no pixel uses turns transparency off, so the frame does not ask for
  // the reserved slot.
  if (transparent >= 0 && hidden == 0) {
    gce->FGCExtension.TransparentColorIndex = 0;
    gce->SetTransparent(false);
  }
  tally.Hidden = hidden > 0;
  return tally;
}

void THistogram::Prune() {
  // Descending by count, so the unused entries form the tail that is erased.
  PartitionSort(FList, 0, static_cast<int>(FList.size()) - 1, MoreUsed);
  const auto unused = std::find_if(FList.begin(), FList.end(), [](const TOptimizeEntry& e) { return e.Count == 0; });
  for (auto it = unused; it != FList.end(); ++it) it->Count = TOptimizeEntry::kDropped;
  FList.erase(unused, FList.end());
  FCount = static_cast<int>(FList.size());
}

void THistogram::MapImages(int newTransparentIndex) {
  // Old indices with no surviving entry map to 0; no pixel uses them, or they are the transparent
  // index overridden below.
  uint8_t map[256] = {};
  for (const TOptimizeEntry& entry : FList) map[entry.OldIndex] = static_cast<uint8_t>(entry.NewIndex);
  for (TGIFSubImage* frame : FImages) {
    ThrowIfStopped();
    TGIFGraphicControlExtension* gce = frame->WrittenControl();
    const bool transparent = newTransparentIndex >= 0 && frame->WrittenTransparent() && gce;
    // Per-frame copy: the transparent override differs from frame to frame.
    uint8_t frameMap[256];
    std::copy(map, map + 256, frameMap);
    if (transparent) {
      // Transparent pixels go to the new transparent slot, whatever the shared map gave their old
      // index.
      frameMap[gce->TransparentColorIndex()] = static_cast<uint8_t>(newTransparentIndex);
      gce->FGCExtension.TransparentColorIndex = static_cast<uint8_t>(newTransparentIndex);
    }
    uint8_t* p = frame->Data();
    // Every byte of the frame's data is remapped in place.
    for (int n = frame->DataSize(); n > 0; --n, ++p) *p = frameMap[*p];
    // The tables are final here: the writer then only copies the coded bytes.
    if (const TGIFImage* image = frame->Image()) image->HoldCoded(*frame);
  }
}

// Optimizer -------------------------------------------------------------------

TColorMapOptimizer::TColorMapOptimizer(TGIFImage& image) : FImage(image) {}

void TColorMapOptimizer::Optimize() {
  BuildHistograms();
  for (auto& histogram : FHistogramList) {
    histogram->Prune();
    // These pointers stay valid because no histogram list is resized after Prune.
    for (TOptimizeEntry& entry : histogram->List()) FHistogram.push_back(&entry);
  }
  JoinEqualColors();
  ChooseColors();
  ApplyColorMap();
}

void TColorMapOptimizer::BuildHistograms() {
  TGIFGlobalColorMap& global = FImage.GlobalColorMap();
  if (global.Count() > 0) {
    auto histogram = std::make_unique<THistogram>(global);
    for (const auto& frame : FImage.Images()) {
      ThrowIfStopped();
      // Transparency is needed if any frame has pixels hidden by its transparent index.
      if (!frame->Empty() && frame->ColorMap().Count() == 0) FUseTransparency |= histogram->ProcessSubImage(*frame);
    }
    // Kept only if some frame was counted against the global table.
    if (!histogram->Images().empty()) FHistogramList.push_back(std::move(histogram));
  }
  // A frame with a local table has a histogram of its own: these are counted side by side.
  std::vector<TGIFSubImage*> local;
  for (const auto& frame : FImage.Images())
    if (!frame->Empty() && frame->ColorMap().Count() > 0) local.push_back(frame.get());
  const size_t first = FHistogramList.size();
  for (TGIFSubImage* frame : local) FHistogramList.push_back(std::make_unique<THistogram>(frame->ColorMap()));
  std::vector<THistogram::TTally> tallies(local.size());
  // Each task writes only its own histogram and tally slot; warnings and FUseTransparency are
  // gathered afterwards on this thread.
  ParallelFor(static_cast<int>(local.size()), [&](int i) { tallies[i] = FHistogramList[first + i]->Count(*local[i]); });
  for (size_t i = 0; i < local.size(); ++i) {
    if (tallies[i].Outside) local[i]->Warning(gsWarning, gif_msg::kColorNotInTable);
    FUseTransparency |= tallies[i].Hidden;
  }
}

// Runs of the same colour count as one colour: the first of the run keeps the sum.
void TColorMapOptimizer::JoinEqualColors() {
  if (FHistogram.empty()) return;
  // Descending by colour value, so equal colours from different tables sit next to each other.
  PartitionSort(FHistogram, 0, static_cast<int>(FHistogram.size()) - 1,
                [](const TOptimizeEntry* a, const TOptimizeEntry* b) { return a->Value > b->Value; });
  TOptimizeEntry* head = FHistogram.front();
  for (size_t i = 1; i < FHistogram.size(); ++i) {
    TOptimizeEntry* entry = FHistogram[i];
    if (entry->Value != head->Value) {
      head = entry;
      continue;
    }
    // Red counted 30 in one table and 12 in another: the head gets 42, and the other gets 0 and
    // points to the head.
    head->Count = AddCounts(head->Count, entry->Count);
    entry->Count = 0;
    entry->SameAs = head;
  }
}

void TColorMapOptimizer::ChooseColors() {
  if (!FHistogram.empty())
    PartitionSort(FHistogram, 0, static_cast<int>(FHistogram.size()) - 1,
                  [](const TOptimizeEntry* a, const TOptimizeEntry* b) { return a->Count > b->Count; });
  // One slot is held back for the transparent index.
  const int limit = FUseTransparency ? TGIFColorMap::MaxColors - 1 : TGIFColorMap::MaxColors;
  size_t i = 0;
  // The most used colours get indices 0, 1, …; a zero count ends the run, since after pruning only
  // joined duplicates have zero counts.
  for (; i < FHistogram.size() && FHistogram[i]->Count > 0 && FFinalCount < limit; ++i) {
    FHistogram[i]->NewIndex = FFinalCount;
    FColorMap[FFinalCount++] = ToGIFColor(FHistogram[i]->Value);
  }
  // The rest take the first kept colour at the smallest distance.
  for (; i < FHistogram.size() && FHistogram[i]->Count > 0; ++i) {
    int best = 0;
    // A colour at the maximum distance from every kept colour stays on index 0.
    int bestDistance = 765;
    for (int k = 0; k < FFinalCount; ++k) {
      const int d = Distance(FHistogram[i]->Value, ToColor(FColorMap[k]));
      if (d < bestDistance) {
        bestDistance = d;
        best = k;
      }
    }
    FHistogram[i]->NewIndex = best;
  }
  // Joined duplicates copy their head's index; the head has a nonzero count, so it was assigned
  // above.
  for (; i < FHistogram.size(); ++i)
    if (FHistogram[i]->SameAs) FHistogram[i]->NewIndex = FHistogram[i]->SameAs->NewIndex;
  if (FUseTransparency) {
    FNewTransparentColorIndex = FFinalCount;
    // The transparent slot is appended last, as black.
    FColorMap[FFinalCount++] = TGIFColor{0, 0, 0};
  }
}

void TColorMapOptimizer::ApplyColorMap() {
  // Local tables are cleared first, so every frame then reads the new global table.
  for (const auto& frame : FImage.Images()) frame->ColorMap().Clear();
  TGIFGlobalColorMap& global = FImage.GlobalColorMap();
  global.ImportColorMap(FColorMap, FFinalCount);
  global.SetOptimized(true);
  ParallelFor(static_cast<int>(FHistogramList.size()),
              [&](int i) { FHistogramList[i]->MapImages(FNewTransparentColorIndex); });
  for (const auto& frame : FImage.Images()) {
    // Cached bitmaps and palettes no longer match the rewritten indices and table.
    frame->FreeBitmap();
    frame->FreePalette();
  }
  FImage.FreeBitmap();
}

void TGIFImage::OptimizeColorMap() {
  // Drawing is stopped before frame data is rewritten.
  StopDraw();
  TColorMapOptimizer(*this).Optimize();
  Changed();
}

}  // namespace cw
