// Optimize of the image: sorts colour tables by use, drops settings without effect,
// merges every frame with its predecessor, crops transparent borders and removes
// frames and extensions that carry nothing.
#include <algorithm>
#include <memory>
#include <optional>
#include <vector>

#include "common/rounding.h"
#include "gif/gif_image.h"
#include "gif/gif_parallel.h"
#include "gif/gif_stop.h"

namespace cw {

namespace {

constexpr int kMaxDelay = 0xFFFF;  // hundredths of a second a graphic control block can hold

bool Has(TGIFOptimizeOptions options, TGIFOptimizeOption option) { return (options & OptimizeOptionBit(option)) != 0; }

TDisposalMethod DisposalOf(const TGIFSubImage& frame) {
  return frame.WrittenControl() ? frame.WrittenControl()->Disposal() : dmNone;
}

int TransparentIndexOf(const TGIFSubImage& frame) {
  return frame.WrittenControl() ? frame.WrittenControl()->TransparentColorIndex() : 0;
}

// A packed frame is only read here, so it keeps its coded bytes: decoding every
// frame of a long animation for this look would hold all of them decoded.
bool HasPixel(TGIFSubImage& frame, int index) {
  bool found = false;
  frame.ReadIndices([&](uint8_t* indices, int count) {
    found = std::find(indices, indices + count, index) != indices + count;
    return false;
  });
  return found;
}

bool Inside(const TGIFSubImage& inner, const TGIFSubImage& outer) {
  return inner.Left() >= outer.Left() && inner.Top() >= outer.Top() &&
         inner.Left() + inner.Width() <= outer.Left() + outer.Width() &&
         inner.Top() + inner.Height() <= outer.Top() + outer.Height();
}

// Counts the per-frame steps and reports "Optimizing..." as they are done.
class TOptimizeProgress {
 public:
  TOptimizeProgress(TGIFImage& image, int frames) : FImage(image), FTotal(6 * frames) {
    FImage.Progress(psStarting, 0, false, gif_msg::kOptimizing);
  }
  // Also where the serial passes are stopped, frame by frame.
  void Step(int steps = 1) {
    ThrowIfStopped();
    FDone += steps;
    FImage.Progress(psRunning, static_cast<int>(Round(FDone * 100.0 / FTotal)), false, gif_msg::kOptimizing);
  }
  void End(int percent) { FImage.Progress(psEnding, percent, false, gif_msg::kOptimizing); }

 private:
  TGIFImage& FImage;
  int FTotal;
  int FDone = 0;
};

// Each local table is its frame's own, so frames are sorted side by side.
void SortColorMaps(TGIFImage& image, TOptimizeProgress& progress) {
  if (image.GlobalColorMap().Count() > 0) image.GlobalColorMap().Optimize();
  TGIFImageList& frames = image.Images();
  ParallelFor(frames.Count(), [&](int i) {
    TGIFSubImage& frame = *frames[i];
    if (frame.ColorMap().Count() > 0) frame.ColorMap().Optimize();
    image.HoldCoded(frame);
  });
  progress.Step(frames.Count());
}

// Transparency that no pixel uses, and a disposal the next opaque frame covers up.
void CleanupSettings(TGIFImage& image, TOptimizeProgress& progress) {
  TGIFImageList& frames = image.Images();
  for (const auto& frame : frames) {
    ThrowIfStopped();
    if (frame->WrittenTransparent() && frame->WrittenControl() && !HasPixel(*frame, TransparentIndexOf(*frame)))
      frame->WrittenControl()->SetTransparent(false);
    image.HoldCoded(*frame);
  }
  for (int i = 0; i < frames.Count(); ++i) {
    if (i + 1 < frames.Count()) {
      TGIFSubImage& frame = *frames[i];
      const TGIFSubImage& next = *frames[i + 1];
      const TDisposalMethod disposal = DisposalOf(frame);
      // The reset is only sound when the next frame paints over all of this one and
      // does not itself go back to the picture this frame leaves behind.
      if ((disposal == dmBackground || disposal == dmPrevious) && !next.WrittenTransparent() && !next.Empty() &&
          DisposalOf(next) != dmPrevious && Inside(frame, next))
        frame.WrittenControl()->SetDisposal(dmNone);
    }
    progress.Step();
  }
}

// Frame i is merged with the picture frame j = PreviousOf(i) had before its own merge,
// so frames are merged from the last down. The frames are cut into one run per worker;
// a run that starts at frame b merges b (and any frame reaching past b) with a copy of
// frame PreviousOf(b) taken beforehand, as the run below changes that frame meanwhile.
// Runs only share data when frames use the global table, so those are merged in one run.
void MergeFrames(TGIFImage& image, TOptimizeProgress& progress) {
  TGIFImageList& frames = image.Images();
  const int count = frames.Count();
  std::vector<int> previousOf(static_cast<size_t>(count), 0);
  for (int i = 1; i < count; ++i) {
    int j = i - 1;
    while (j > 0 && DisposalOf(*frames[j]) == dmPrevious) --j;
    previousOf[i] = j;
  }
  const bool allLocal =
      std::all_of(frames.begin(), frames.end(), [](const auto& frame) { return frame->ColorMap().Count() > 0; });
  const int runs = allLocal ? std::clamp(ParallelWorkers(), 1, std::max(count - 1, 1)) : 1;
  const auto runStart = [&](int run) { return 1 + (count - 1) * run / runs; };

  std::vector<std::optional<TGIFSubImage::TMergeSource>> copies(static_cast<size_t>(runs));
  for (int run = 1; run < runs; ++run) copies[run].emplace(*frames[previousOf[runStart(run)]], true);

  ParallelFor(runs, [&](int run) {
    const int start = runStart(run);
    for (int i = runStart(run + 1) - 1; i >= start; --i) {
      TGIFSubImage& frame = *frames[i];
      const int j = previousOf[i];
      if (j < start && copies[run]) frame.Merge(*copies[run]);
      else frame.Merge(TGIFSubImage::TMergeSource(*frames[j], false));
      image.HoldCoded(frame);
    }
  });
  progress.Step(count - 1);
  // Predecessors are read, not changed, until their own turn; the first has none.
  for (const auto& frame : frames) image.HoldCoded(*frame);
  progress.Step();
}

// A frame without a visible pixel shows its predecessor's picture for its display
// time, so it is dropped and that time handed over. When the predecessor cannot take
// it over (there is none, it has no graphic control block, its disposal changes the
// screen after it, or the sum would not fit 16 bits) the frame stays as a single
// transparent pixel, so neither display time nor the first frame's looping block is lost.
bool CanTakeOverDelay(const TGIFGraphicControlExtension* previous, int delay) {
  return previous && (previous->Disposal() == dmNone || previous->Disposal() == dmNoDisposal) &&
         previous->Delay() + delay <= kMaxDelay;
}

// Cropping a frame that shows something concerns that frame alone, so those are cropped
// side by side first. Frames that show nothing hand their time down to their
// predecessors, which is done in order afterwards, from the last frame down.
void CropFrames(TGIFImage& image, TOptimizeProgress& progress) {
  TGIFImageList& frames = image.Images();
  const auto croppable = [](const TGIFSubImage& frame) {
    return !frame.Empty() && frame.WrittenTransparent() && DisposalOf(frame) != dmBackground;
  };
  std::vector<char> invisible(static_cast<size_t>(frames.Count()), false);
  ParallelFor(frames.Count(), [&](int i) {
    TGIFSubImage& frame = *frames[i];
    if (!croppable(frame)) return;
    const uint8_t transparent = static_cast<uint8_t>(TransparentIndexOf(frame));
    // A frame held coded stays so while it waits for its turn below.
    frame.ReadIndices([&](uint8_t* indices, int count) {
      invisible[i] = std::all_of(indices, indices + count, [&](uint8_t p) { return p == transparent; });
      return false;
    });
    if (invisible[i]) return;
    frame.Crop();
    image.HoldCoded(frame);
  });

  for (int i = frames.Count() - 1; i >= 0; --i) {
    progress.Step();
    if (!invisible[i]) continue;
    TGIFSubImage& frame = *frames[i];
    const int delay = frame.WrittenControl() ? frame.WrittenControl()->Delay() : 0;
    TGIFGraphicControlExtension* previous = i > 0 ? frames[i - 1]->WrittenControl() : nullptr;
    if (!CanTakeOverDelay(previous, delay)) {
      frame.SetBoundsRect(TGIFRect{frame.Left(), frame.Top(), frame.Left(), frame.Top()});
      frame.Data()[0] = static_cast<uint8_t>(TransparentIndexOf(frame));
      image.HoldCoded(frame);
      continue;
    }
    frame.Crop();
    previous->SetDelay(previous->Delay() + delay);
    frames.Delete(i);
  }
}

bool IsDroppedExtension(const TGIFExtension& extension, bool keepsLoop) {
  if (dynamic_cast<const TGIFAppExtNSLoop*>(&extension)) return !keepsLoop;
  return dynamic_cast<const TGIFCommentExtension*>(&extension) || dynamic_cast<const TGIFTextExtension*>(&extension) ||
         dynamic_cast<const TGIFUnknownAppExtension*>(&extension);
}

void CleanupFrames(TGIFImage& image, TOptimizeProgress& progress) {
  TGIFImageList& frames = image.Images();
  for (int i = frames.Count() - 1; i >= 0; --i) {
    TGIFSubImage& frame = *frames[i];
    const bool single = frames.Count() == 1;
    TGIFExtensionList& extensions = frame.Extensions();
    for (int e = extensions.Count() - 1; e >= 0; --e)
      if (IsDroppedExtension(*extensions[e], i == 0 && !single)) extensions.Delete(e);

    if (TGIFGraphicControlExtension* gce = frame.WrittenControl()) {
      const TDisposalMethod disposal = gce->Disposal();
      if ((gce->Delay() == 0 || single) && !gce->Transparent() && !gce->UserInput() &&
          (disposal == dmNone || disposal == dmNoDisposal || single))
        extensions.Delete(extensions.IndexOf(gce));
    }
    if (frame.Empty() && extensions.Count() == 0) frames.Delete(i);
    progress.Step();
  }
}

}  // namespace

void TGIFImage::Optimize(TGIFOptimizeOptions options, TColorReduction reduction, TDitherMode, int) {
  if (Empty()) return;
  StopDraw();
  const int frames = FImages.Count();
  TOptimizeProgress progress(*this, frames);
  try {
    if (Has(options, ooColorMap)) SortColorMaps(*this, progress);
    if (Has(options, ooCleanup)) CleanupSettings(*this, progress);
    else progress.Step(frames);
    if (Has(options, ooMerge)) MergeFrames(*this, progress);
    else progress.Step(frames);
    if (Has(options, ooCrop)) CropFrames(*this, progress);
    else progress.Step(frames);
    if (Has(options, ooCleanup)) CleanupFrames(*this, progress);
    else progress.Step(frames);
    if (Has(options, ooReduceColors) && !Has(options, ooCleanup) && reduction == rmPalette)
      throw GIFException(gif_msg::kInvalidReductionMethod);
    progress.Step(frames);  // reducing colours changes nothing further
  } catch (...) {
    progress.End(0);
    throw;
  }
  FreeBitmap();
  Changed();
  progress.End(100);
}

}  // namespace cw
