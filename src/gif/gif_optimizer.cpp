// Optimize of the image: sorts colour tables by use, drops settings without effect,
// merges every frame with its predecessor, crops transparent borders and removes
// frames and extensions that carry nothing.
#include <algorithm>
#include <memory>

#include "common/rounding.h"
#include "gif/gif_image.h"

namespace cw {

namespace {

constexpr int kMaxDelay = 0xFFFF;  // hundredths of a second a graphic control block can hold

bool Has(TGIFOptimizeOptions options, TGIFOptimizeOption option) {
  return (options & OptimizeOptionBit(option)) != 0;
}

TDisposalMethod DisposalOf(const TGIFSubImage& frame) {
  return frame.WrittenControl() ? frame.WrittenControl()->Disposal() : dmNone;
}

int TransparentIndexOf(const TGIFSubImage& frame) {
  return frame.WrittenControl() ? frame.WrittenControl()->TransparentColorIndex() : 0;
}

bool HasPixel(const TGIFSubImage& frame, int index) {
  const uint8_t* data = frame.Data();
  return std::find(data, data + frame.DataSize(), index) != data + frame.DataSize();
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
  void Step(int steps = 1) {
    FDone += steps;
    FImage.Progress(psRunning, static_cast<int>(Round(FDone * 100.0 / FTotal)), false, gif_msg::kOptimizing);
  }
  void End(int percent) { FImage.Progress(psEnding, percent, false, gif_msg::kOptimizing); }

 private:
  TGIFImage& FImage;
  int FTotal;
  int FDone = 0;
};

void SortColorMaps(TGIFImage& image, TOptimizeProgress& progress) {
  if (image.GlobalColorMap().Count() > 0) image.GlobalColorMap().Optimize();
  for (const auto& frame : image.Images()) {
    if (frame->ColorMap().Count() > 0) frame->ColorMap().Optimize();
    image.HoldCoded(*frame);
    progress.Step();
  }
}

// Transparency that no pixel uses, and a disposal the next opaque frame covers up.
void CleanupSettings(TGIFImage& image, TOptimizeProgress& progress) {
  TGIFImageList& frames = image.Images();
  for (const auto& frame : frames) {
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

void MergeFrames(TGIFImage& image, TOptimizeProgress& progress) {
  TGIFImageList& frames = image.Images();
  for (int i = frames.Count() - 1; i >= 1; --i) {
    int j = i - 1;
    while (j > 0 && DisposalOf(*frames[j]) == dmPrevious) --j;
    frames[i]->Merge(frames[j]);
    image.HoldCoded(*frames[i]);
    progress.Step();
  }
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

void CropFrames(TGIFImage& image, TOptimizeProgress& progress) {
  TGIFImageList& frames = image.Images();
  for (int i = frames.Count() - 1; i >= 0; --i) {
    TGIFSubImage& frame = *frames[i];
    progress.Step();
    // Restoring to the background clears the frame's whole rectangle: cropping it would
    // leave part of the screen uncleared.
    if (frame.Empty() || !frame.WrittenTransparent() || DisposalOf(frame) == dmBackground) continue;
    const int delay = frame.WrittenControl() ? frame.WrittenControl()->Delay() : 0;
    const int transparent = TransparentIndexOf(frame);
    TGIFGraphicControlExtension* previous = i > 0 ? frames[i - 1]->WrittenControl() : nullptr;
    const bool invisible =
        std::all_of(frame.Data(), frame.Data() + frame.DataSize(), [&](uint8_t p) { return p == transparent; });
    if (invisible && !CanTakeOverDelay(previous, delay)) {
      frame.SetBoundsRect(TGIFRect{frame.Left(), frame.Top(), frame.Left(), frame.Top()});
      frame.Data()[0] = static_cast<uint8_t>(transparent);
      image.HoldCoded(frame);
      continue;
    }
    frame.Crop();
    if (!frame.Empty()) {
      image.HoldCoded(frame);
      continue;
    }
    previous->SetDelay(previous->Delay() + delay);
    frames.Delete(i);
  }
}

bool IsDroppedExtension(const TGIFExtension& extension, bool keepsLoop) {
  if (dynamic_cast<const TGIFAppExtNSLoop*>(&extension)) return !keepsLoop;
  return dynamic_cast<const TGIFCommentExtension*>(&extension) ||
         dynamic_cast<const TGIFTextExtension*>(&extension) ||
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
