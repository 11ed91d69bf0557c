#include "convert/frame_reducer.h"

#include <utility>

#if defined(__linux__)
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#endif

#include "gif/gif_octree.h"
#include "media/image_view.h"
#include "picture/effects.h"

namespace cw {

namespace {

// The decoder's own threads decode the chain of reference pictures every later
// picture waits for; the workers fill the time around that chain instead of taking
// turns with it (a few per cent on videos whose decoding is the longest stage).
// The window's thread keeps its priority.
void YieldToDecoding() {
#if defined(__linux__)
  constexpr int kNicer = 5;  // relative to the thread that started the workers
  const auto self = static_cast<id_t>(gettid());
  errno = 0;
  const int niceness = getpriority(PRIO_PROCESS, self);
  if (errno == 0) setpriority(PRIO_PROCESS, self, std::min(niceness + kNicer, 19));
#endif
}

}  // namespace

TFrameReducer::TFrameReducer()
    : FPreparer([this] {
        YieldToDecoding();
        const TGIFStopScope stopScope(&FAbandonedQuery);
        PrepareWork();
      }) {
  for (std::thread& reducer : FReducer)
    reducer = std::thread([this] {
      YieldToDecoding();
      const TGIFStopScope stopScope(&FAbandonedQuery);
      ReduceWork();
    });
}

TFrameReducer::~TFrameReducer() {
  FAbandoned = true;
  {
    std::lock_guard lock(FLock);
    FStopping = true;
    FQueue.clear();
    FPrepared.clear();
  }
  FChanged.notify_all();
  FPreparer.join();
  for (std::thread& reducer : FReducer) reducer.join();
}

void TFrameReducer::Submit(TBitmap picture, const TFrameRecipe& recipe, const TPictureRecipe& prepare) {
  {
    std::lock_guard lock(FLock);
    const int64_t number = FFirstDone + static_cast<int64_t>(FDone.size());  // its place in FDone
    FQueue.push_back(TJob{std::move(picture), recipe, prepare, {}, nullptr, number});
    FDone.emplace_back();
    ++FPending;
  }
  FChanged.notify_all();
}

int TFrameReducer::Pending() const {
  std::lock_guard lock(FLock);
  return FPending;
}

std::optional<TReducedFrame> TFrameReducer::Take(std::chrono::milliseconds wait) {
  std::unique_lock lock(FLock);
  if (!FChanged.wait_for(lock, wait, [this] { return !FDone.empty() && FDone.front().has_value(); }))
    return std::nullopt;
  TReducedFrame result = std::move(*FDone.front());
  FDone.pop_front();
  ++FFirstDone;
  --FPending;
  return result;
}

TBitmap TFrameReducer::TakeSpare() {
  std::lock_guard lock(FLock);
  if (FSpares.empty()) return TBitmap();
  TBitmap spare = std::move(FSpares.back());
  FSpares.pop_back();
  return spare;
}

void TFrameReducer::BuildPaletteAhead(TJob& job) {
  if (job.Recipe.Reduction != rmQuantizeWindows || job.Picture.BitsPerPixel() != 24 || job.Picture.Empty()) return;
  job.Palette = BuildOctreePalette(job.Picture, 236, 8, true);
  job.Recipe.Reduction = rmPalette;
}

bool TFrameReducer::PreparedAnywhere(const TJob& job) { return !KnownEffect(job.Prepare.Effect); }

TBitmap TFrameReducer::Prepare(TImageView& view, TJob& job) {
  // The work image takes the picture; one it still holds (a picture that failed)
  // goes back as a spare.
  std::swap(view.IO.Bitmap(), job.Picture);
  TBitmap spare = std::move(job.Picture);
  try {
    if (job.Prepare.Resize) ResampleWorkImage(view, job.Prepare.Width, job.Prepare.Height, job.Prepare.Interpolation);
    ApplyWorkImageEffect(view, job.Prepare.Effect);
    // Taken, not copied: a copy of a large picture is work no stop can interrupt.
    job.Picture = std::move(view.IO.Bitmap());
    BuildPaletteAhead(job);
  } catch (...) {
    job.Error = std::current_exception();
  }
  return spare;
}

void TFrameReducer::KeepSpare(TBitmap spare) {
  // All are kept: a picture is only made anew when every one is in use (at most
  // kMaxPending waiting, one being grabbed, one on each worker), so their number
  // stays bounded, and none is freed only to be allocated again.
  if (!spare.Empty()) FSpares.push_back(std::move(spare));
}

void TFrameReducer::PrepareWork() {
  // The stage's own work image: effects that use the toolkit's layers keep their
  // state from one picture to the next, as on a single work image.
  TImageView view;
  for (;;) {
    TJob job;
    {
      std::unique_lock lock(FLock);
      FChanged.wait(lock, [this] { return FStopping || (!FQueue.empty() && !PreparedAnywhere(FQueue.front())); });
      if (FStopping) return;
      job = std::move(FQueue.front());
      FQueue.pop_front();
    }
    TBitmap spare = Prepare(view, job);
    {
      std::lock_guard lock(FLock);
      FPrepared.push_back(std::move(job));
      KeepSpare(std::move(spare));
    }
    FChanged.notify_all();
  }
}

void TFrameReducer::ReduceWork() {
  TImageView view;  // for pictures this worker prepares itself
  for (;;) {
    TJob job;
    bool prepared = true;
    {
      std::unique_lock lock(FLock);
      FChanged.wait(lock, [this] {
        return FStopping || !FPrepared.empty() || (!FQueue.empty() && PreparedAnywhere(FQueue.front()));
      });
      if (FStopping) return;
      std::deque<TJob>& from = FPrepared.empty() ? FQueue : FPrepared;
      prepared = &from == &FPrepared;
      job = std::move(from.front());
      from.pop_front();
    }
    if (!prepared) {
      TBitmap spare = Prepare(view, job);
      std::lock_guard lock(FLock);
      KeepSpare(std::move(spare));
    }
    // The frame joins no image here: the image is the run's, on the run's thread.
    TReducedFrame result;
    result.Error = job.Error;
    if (!result.Error && job.Recipe.PrepareOnly) {
      result.Picture = std::move(job.Picture);
    } else if (!result.Error) {
      try {
        result.Frame = std::make_unique<TGIFSubImage>(nullptr);
        result.Frame->Assign(job.Picture, job.Recipe.Reduction, job.Recipe.Dither, job.Recipe.ReductionBits,
                             &job.Palette);
        if (job.Recipe.Pack) result.Frame->Pack();
        else result.Frame->FreeBitmap();  // only the indices are written
      } catch (...) {
        result.Frame.reset();
        result.Error = std::current_exception();
      }
    }
    {
      std::lock_guard lock(FLock);
      FDone[static_cast<size_t>(job.Number - FFirstDone)] = std::move(result);
      KeepSpare(std::move(job.Picture));  // the frame holds its own indices
    }
    FChanged.notify_all();
  }
}

}  // namespace cw
