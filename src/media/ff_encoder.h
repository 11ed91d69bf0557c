// TFFEncoder: encoding tasks over FFmpeg that read a video file, cut a stretch of
// it, resample its rate and size and write an animated GIF with FFmpeg's GIF muxer.
//
// Tasks are set up on the caller's thread (ClearTasks, AddTask, SetOutput,
// RemoveTask) and run one after the other on one worker thread (Start). The
// worker queues OnProgress and OnTerminate; they reach the caller's thread only
// when it calls DispatchEvents, which its waiting loop does. OnVideoInputHook runs
// on the worker thread, one call at a time, for every input picture of a task
// whose output asked for it.
//
// A task writes to a temporary file beside its result and renames it into place
// when it has finished, so a stopped or failed task leaves no GIF behind. An
// existing file is overwritten only when the output asks for it (ReplaceExisting).
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "common/bitmap.h"

namespace cw {

struct TInputOptions {
  std::string FileName;
  std::string Options;  // e.g. " -ss 12.5"
  std::string Presets;  // more option words, read before Options
  int Tag = 0;
  intptr_t Data = 0;
};

struct TOutputOptions {
  std::string FileName;
  std::string Options;  // e.g. " -r 5 -t 10 -s 320x240"
  std::string Presets;  // more option words, read before Options
  bool AudioInputHook = false;
  bool AudioOutputHook = false;
  bool VideoInputHook = false;  // call OnVideoInputHook for every input picture
  bool VideoOutputHook = false;
  int VideoHookBitsPixel = 32;  // depth of the hook's bitmap: 24 or 32
  bool FrameInputHook = false;
  bool FrameOutputHook = false;
  bool Join = false;
  // Write over a file of the result's name (the user has agreed to replace it);
  // otherwise such a file makes SetOutput fail, or the finished task keep it.
  bool ReplaceExisting = false;
  int Tag = 0;
  intptr_t Data = 0;
};

// Both reset every field: empty, false, 0, and VideoHookBitsPixel 32.
void InitInputOptions(TInputOptions& options);
void InitOutputOptions(TOutputOptions& options);

struct TProgressInfo {
  int TaskIndex = 0;
  int64_t CurrentDuration = 0;  // µs of output written so far
  int64_t TotalDuration = 0;    // µs the task will write (0 when unknown)
  int64_t FrameNumber = 0;      // input pictures read so far
};

struct TTerminateInfo {
  int TaskIndex = 0;         // negative: every task has ended
  bool Finished = false;     // the task wrote its whole output
  bool Exception = false;    // the task failed
  std::string ExceptionMsg;  // why it failed
};

struct THookInfo {
  int TaskIndex = 0;
  TBitmap* Bitmap = nullptr;  // the input picture at its own size; change it in place
  int64_t FrameNumber = 0;    // counted from 0 for each task
  int64_t PTS = 0;            // µs from the task's seek point
  bool Update = true;         // clear it to encode the picture as it was decoded
  bool StopHook = false;      // set it to receive no further calls for this task
};

class TFFEncoder {
 public:
  TFFEncoder();
  // Stops the worker (waiting for it); undelivered events are dropped.
  ~TFFEncoder();
  TFFEncoder(const TFFEncoder&) = delete;
  TFFEncoder& operator=(const TFFEncoder&) = delete;

  bool AVLibLoaded() const;
  bool LoadAVLib(const std::string& folder);

  // Removes every task (stopping a running worker first).
  void ClearTasks();
  // Opens the input and reads its options. Returns the task's index, or a negative
  // number with LastErrMsg set. An empty file name takes options.FileName.
  int AddTask(const std::string& fileName, const TInputOptions& options);
  // Sets where and how the task writes. Negative on failure: unknown task, the file
  // already exists (unless ReplaceExisting), a format other than GIF, a bad option,
  // an unsupported hook.
  int SetOutput(int taskIndex, const std::string& fileName, const TOutputOptions& options);
  bool RemoveTask(int taskIndex);

  // Runs the tasks on one worker thread (more threads are not used; FFmpeg's own
  // decoding threads are). False when already running, when there is no task, or
  // when a task has no output.
  bool Start(int threads = 1);
  // Asks the worker to stop; with `wait` returns once it has stopped. The stopped
  // task's temporary file is removed; its termination is still queued.
  void Stop(bool wait);
  bool Running() const;

  // Waits up to `waitMs` for queued events, then delivers every queued event to
  // OnProgress / OnTerminate on the calling thread.
  void DispatchEvents(int waitMs = 0);

  const std::string& LastErrMsg() const;

  // Milliseconds between two progress events of a task.
  int ProgressInterval = 500;

  std::function<void(const TProgressInfo&)> OnProgress;
  std::function<void(const TTerminateInfo&)> OnTerminate;
  std::function<void(THookInfo&)> OnVideoInputHook;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

}  // namespace cw
