// One task of TFFEncoder: a video input with its seek point and an animated GIF
// output with its rate, length and size. Run decodes, passes every input picture
// to the hook, filters and writes through FFmpeg's GIF muxer into a temporary
// file that becomes the result only when the task has finished.
#pragma once

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "media/ff_encoder.h"
#include "media/ff_option_parser.h"

namespace cw {

// What the worker lends a running task.
struct TGifTaskContext {
  int TaskIndex = 0;
  const std::atomic<bool>* StopRequested = nullptr;
  std::function<void(THookInfo&)> Hook;  // empty: no hook
  // Called after every input picture; the worker decides when to report.
  std::function<void(const TProgressInfo&)> Progress;
};

class TGifTask {
 public:
  TGifTask();
  ~TGifTask();
  TGifTask(const TGifTask&) = delete;
  TGifTask& operator=(const TGifTask&) = delete;

  // Opens and probes the input; false with `error` when it cannot be read or has
  // no video stream.
  bool OpenInput(const std::string& fileName, const TInputSettings& settings, std::string& error);
  // With `replaceExisting` the finished task takes the name also from a file there.
  void SetOutput(const std::string& fileName, const TOutputSettings& settings, bool videoInputHook, int hookBitsPixel,
                 bool replaceExisting = false);
  bool HasOutput() const;
  const std::string& OutputFileName() const;

  // Encodes the whole task. False with `error` when it failed or was stopped; no
  // output file is left then.
  bool Run(const TGifTaskContext& context, std::string& error);

  struct TImpl;  // defined beside the run that reads it

 private:
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace cw
