// Makes animation frames from pictures on a worker thread: colour reduction,
// dithering and the coding of the indices run there, one picture at a time and in
// the order handed over, while the run decodes and resizes the next picture.
// Results come back in the same order, so the frames (and the file) are the same
// as when each picture is added in turn.
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>

#include "common/bitmap.h"
#include "gif/gif_sub_image.h"
#include "gif/gif_types.h"

namespace cw {

struct TFrameRecipe {
  TColorReduction Reduction = rmNetscape;
  TDitherMode Dither = dmNearest;
  int ReductionBits = 8;
  bool Pack = false;  // keep only the coded bytes (frames no optimisation step will change)
};

// A finished picture: the frame, or the error that abandoned it.
struct TReducedFrame {
  std::unique_ptr<TGIFSubImage> Frame;
  std::exception_ptr Error;
};

class TFrameReducer {
 public:
  // At most this many pictures wait or are being made at once.
  static constexpr int kMaxPending = 2;

  TFrameReducer();
  TFrameReducer(const TFrameReducer&) = delete;
  TFrameReducer& operator=(const TFrameReducer&) = delete;
  // Drops what is still queued and waits only for the picture being made.
  ~TFrameReducer();

  // Queues a picture (the caller keeps room for it: Pending() < kMaxPending).
  void Submit(TBitmap picture, const TFrameRecipe& recipe);
  // Pictures handed over whose result has not been taken yet.
  int Pending() const;
  // The oldest result, when it is finished within `wait`.
  std::optional<TReducedFrame> Take(std::chrono::milliseconds wait);

 private:
  struct TJob {
    TBitmap Picture;
    TFrameRecipe Recipe;
  };
  void Work();

  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TJob> FQueue;            // waiting to be made
  std::deque<TReducedFrame> FDone;    // made, in order
  int FPending = 0;
  bool FStopping = false;
  std::thread FWorker;  // started last, after everything it uses
};

}  // namespace cw
