#include "convert/frame_reducer.h"

#include <utility>

namespace cw {

TFrameReducer::TFrameReducer() : FWorker([this] { Work(); }) {}

TFrameReducer::~TFrameReducer() {
  {
    std::lock_guard lock(FLock);
    FStopping = true;
    FQueue.clear();
  }
  FChanged.notify_all();
  FWorker.join();
}

void TFrameReducer::Submit(TBitmap picture, const TFrameRecipe& recipe) {
  {
    std::lock_guard lock(FLock);
    FQueue.push_back(TJob{std::move(picture), recipe});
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
  if (!FChanged.wait_for(lock, wait, [this] { return !FDone.empty(); })) return std::nullopt;
  TReducedFrame result = std::move(FDone.front());
  FDone.pop_front();
  --FPending;
  return result;
}

void TFrameReducer::Work() {
  for (;;) {
    TJob job;
    {
      std::unique_lock lock(FLock);
      FChanged.wait(lock, [this] { return FStopping || !FQueue.empty(); });
      if (FStopping) return;
      job = std::move(FQueue.front());
      FQueue.pop_front();
    }
    // The frame joins no image here: the image is the run's, on the run's thread.
    TReducedFrame result;
    try {
      result.Frame = std::make_unique<TGIFSubImage>(nullptr);
      result.Frame->Assign(job.Picture, job.Recipe.Reduction, job.Recipe.Dither, job.Recipe.ReductionBits);
      if (job.Recipe.Pack) result.Frame->Pack();
      else result.Frame->FreeBitmap();  // only the indices are written
    } catch (...) {
      result.Frame.reset();
      result.Error = std::current_exception();
    }
    {
      std::lock_guard lock(FLock);
      FDone.push_back(std::move(result));
    }
    FChanged.notify_all();
  }
}

}  // namespace cw
