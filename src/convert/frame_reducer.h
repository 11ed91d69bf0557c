// Makes animation frames from pictures on worker threads. A picture is prepared
// (resized, its effect applied and, for best quality, its palette built), then
// reduced: its colours reduced, dithered and the indices coded, while the run
// decodes the next picture. Two reducers take turns. Pictures with an effect are
// prepared in order on a stage of their own (an effect may carry state from one
// picture to the next, as "Noise" does); pictures without one are prepared by the
// reducer that reduces them. A frame depends on its own (prepared) picture alone
// and results come back in the order handed over, so the frames (and the file) are
// the same as when each picture is added in turn. A prepare-only recipe hands back
// the prepared picture instead of a frame.
#pragma once

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "common/bitmap.h"
#include "gif/gif_palettes.h"
#include "gif/gif_stop.h"
#include "gif/gif_sub_image.h"
#include "gif/gif_types.h"

namespace cw {

class TImageView;

struct TFrameRecipe {
  TColorReduction Reduction = rmNetscape;
  TDitherMode Dither = dmNearest;
  int ReductionBits = 8;
  bool Pack = false;         // keep only the coded bytes (frames no optimisation step will change)
  bool PrepareOnly = false;  // hand back the prepared picture instead of a frame
};

// What the first stage does to a picture before it becomes a frame.
struct TPictureRecipe {
  bool Resize = false;  // to Width x Height with the size dialog's filter index
  int Width = 0;
  int Height = 0;
  int Interpolation = 0;
  std::string Effect;  // an effect name; unknown names change nothing
};

// A finished picture: the frame (or, for a PrepareOnly recipe, the prepared
// picture), or the error that abandoned it.
struct TReducedFrame {
  std::unique_ptr<TGIFSubImage> Frame;
  TBitmap Picture;
  std::exception_ptr Error;
};

class TFrameReducer {
 public:
  static constexpr int kReducers = 2;  // one per core
  // At most this many pictures wait or are being made at once: one being prepared,
  // one on each reducer and one waiting.
  static constexpr int kMaxPending = 2 + kReducers;

  TFrameReducer();
  TFrameReducer(const TFrameReducer&) = delete;
  TFrameReducer& operator=(const TFrameReducer&) = delete;
  // Drops what is still queued and stops the pictures being made, waiting only
  // until each has reached its next row.
  ~TFrameReducer();

  // Queues a picture (the caller keeps room for it: Pending() < kMaxPending),
  // to be prepared by `prepare` first.
  void Submit(TBitmap picture, const TFrameRecipe& recipe, const TPictureRecipe& prepare = {});
  // Pictures handed over whose result has not been taken yet.
  int Pending() const;
  // The oldest result, when it is finished within `wait`.
  std::optional<TReducedFrame> Take(std::chrono::milliseconds wait);
  // A picture the workers are done with, to be filled with the next one: its
  // storage is reused instead of allocated and cleared anew (empty when none).
  TBitmap TakeSpare();

 private:
  struct TJob {
    TBitmap Picture;
    TFrameRecipe Recipe;
    TPictureRecipe Prepare;
    TPaletteEntries Palette;   // the colours an rmPalette recipe reduces to
    std::exception_ptr Error;  // preparing failed
    int64_t Number = 0;        // in the order handed over
  };
  // Best quality's palette depends on nothing but the prepared picture, and reducing
  // to it with rmPalette (the same exact lookup) gives the frame rmQuantizeWindows
  // gives: built while the picture is prepared, it balances the stages.
  static void BuildPaletteAhead(TJob& job);
  // A picture whose effect changes nothing carries no state from one picture to the
  // next: the reducers prepare it themselves, in turns, and the first stage waits.
  static bool PreparedAnywhere(const TJob& job);
  // Prepares the job's picture on `view`; answers the storage the view held before.
  static TBitmap Prepare(TImageView& view, TJob& job);
  void KeepSpare(TBitmap spare);  // under FLock
  void PrepareWork();
  void ReduceWork();

  mutable std::mutex FLock;
  std::condition_variable FChanged;
  std::deque<TJob> FQueue;     // waiting to be prepared
  std::deque<TJob> FPrepared;  // waiting to be made into frames
  // A place per picture handed over and not taken yet, in order, filled when made.
  std::deque<std::optional<TReducedFrame>> FDone;
  int64_t FFirstDone = 0;        // the number of FDone's first picture
  std::vector<TBitmap> FSpares;  // pictures done with, for TakeSpare
  int FPending = 0;
  bool FStopping = false;
  // Set when the reducer goes: the pictures being made stop at their next row.
  std::atomic<bool> FAbandoned{false};
  const TGIFStopQuery FAbandonedQuery = [this] { return FAbandoned.load(); };
  // Started last, after everything they use.
  std::thread FPreparer;
  std::thread FReducer[kReducers];
};

}  // namespace cw
