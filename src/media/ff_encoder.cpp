/*
 * Keeps the encoder's tasks in a vector whose positions are the task numbers callers see, and runs
 * them in index order on one worker thread started by Start. The worker reports through a
 * mutex-guarded queue of progress and termination events, and DispatchEvents empties that queue on
 * the caller's thread, so OnProgress and OnTerminate run there and not on the worker. Setup calls
 * refuse to act while Running() is true. Each failure goes through Fail, which stores the text for
 * LastErrMsg and returns -1. Stopping is cooperative through the shared StopRequested flag;
 * Stop(true), ClearTasks, Start and the destructor join the worker.
 */
#include "media/ff_encoder.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <filesystem>
#include <mutex>
#include <thread>
#include <variant>
#include <vector>

#include "media/av_library.h"
#include "media/ff_gif_task.h"
#include "media/ff_option_parser.h"

namespace cw {

namespace fs = std::filesystem;

// Assigning a default-constructed struct resets every field to its member initialiser, so
// VideoHookBitsPixel returns to 32.
void InitInputOptions(TInputOptions& options) { options = TInputOptions{}; }
void InitOutputOptions(TOutputOptions& options) { options = TOutputOptions{}; }

namespace {

using TEvent = std::variant<TProgressInfo, TTerminateInfo>;

// "clip.GIF" gives ".gif" and passes; "clip.gif.tmp" gives ".tmp" and a name without a dot gives
// an empty extension, and both fail.
bool HasGifExtension(const std::string& fileName) {
  std::string extension = fs::path(fileName).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  return extension == ".gif";
}

// Presets "-a" with options " -ss 12.5" give "-a  -ss 12.5"; empty presets leave the options as
// they are.
std::string JoinOptions(const std::string& presets, const std::string& options) {
  return presets.empty() ? options : presets + " " + options;
}

}  // namespace

struct TFFEncoder::TImpl {
  std::vector<std::unique_ptr<TGifTask>> Tasks;  // a removed task leaves an empty slot
  std::string LastError;

  std::thread Worker;
  std::atomic<bool> StopRequested{false};
  std::atomic<bool> Running{false};

  std::mutex EventLock;
  std::condition_variable EventArrived;
  std::deque<TEvent> Events;

  void Queue(TEvent event) {
    {
      std::lock_guard guard(EventLock);
      Events.push_back(std::move(event));
    }
    EventArrived.notify_all();
  }

  // Returns nullptr both for an index out of range and for a slot emptied by RemoveTask.
  TGifTask* Task(int index) {
    if (index < 0 || index >= static_cast<int>(Tasks.size())) return nullptr;
    return Tasks[index].get();
  }

  int Fail(std::string text) {
    LastError = std::move(text);
    return -1;
  }

  void Join() {
    if (Worker.joinable()) Worker.join();
  }

  void Work(std::function<void(THookInfo&)> hook, int progressInterval) {
    std::mutex hookLock;
    // The mutex lives on the worker's stack for the whole of Work, so it outlasts every task that
    // uses the wrapper.
    auto lockedHook = hook ? std::function<void(THookInfo&)>([&hookLock, hook](THookInfo& info) {
      std::lock_guard guard(hookLock);
      hook(info);
    })
                           : std::function<void(THookInfo&)>();
    for (int index = 0; index < static_cast<int>(Tasks.size()) && !StopRequested; ++index) {
      if (!Tasks[index]) continue;
      auto lastReport = std::chrono::steady_clock::now();
      TGifTaskContext context;
      context.TaskIndex = index;
      context.StopRequested = &StopRequested;
      context.Hook = lockedHook;
      context.Progress = [&](const TProgressInfo& info) {
        const auto now = std::chrono::steady_clock::now();
        // With 500 ms, reports at 200 and 600 ms after the task starts give one event at 600 ms,
        // and the next can come at 1100 ms at the earliest.
        if (now - lastReport < std::chrono::milliseconds(progressInterval)) return;
        lastReport = now;
        Queue(info);
      };
      std::string error;
      const bool finished = Tasks[index]->Run(context, error);
      TTerminateInfo info;
      info.TaskIndex = index;
      info.Finished = finished;
      // A task that returns false because a stop was requested counts as neither finished nor
      // failed, and its error text is dropped.
      info.Exception = !finished && !StopRequested;
      if (info.Exception) info.ExceptionMsg = error;
      Queue(info);
    }
    TTerminateInfo all;
    all.TaskIndex = -1;
    all.Finished = !StopRequested;
    // Running is cleared before the closing event (TaskIndex -1) is queued, so a handler receiving
    // it already sees Running() false and may call Start, which joins this thread first.
    Running = false;
    Queue(all);
  }
};

TFFEncoder::TFFEncoder() : FImpl(std::make_unique<TImpl>()) {}

TFFEncoder::~TFFEncoder() { Stop(true); }

bool TFFEncoder::AVLibLoaded() const { return AVLibrariesLoaded(); }

bool TFFEncoder::LoadAVLib(const std::string& folder) { return LoadAVLibraries(folder, FImpl->LastError); }

void TFFEncoder::ClearTasks() {
  // The worker indexes Tasks, so it has to have stopped before the vector is cleared.
  Stop(true);
  FImpl->Tasks.clear();
}

int TFFEncoder::AddTask(const std::string& fileName, const TInputOptions& options) {
  if (Running()) return FImpl->Fail("the encoder is running");
  if (!AVLibLoaded()) return FImpl->Fail("the media libraries are not loaded");
  const std::string& file = fileName.empty() ? options.FileName : fileName;
  TInputSettings settings;
  std::string error;
  if (!ParseInputOptions(JoinOptions(options.Presets, options.Options), settings, error)) return FImpl->Fail(error);
  auto task = std::make_unique<TGifTask>();
  if (!task->OpenInput(file, settings, error)) return FImpl->Fail(error);
  FImpl->Tasks.push_back(std::move(task));
  // The index is the task's position, which stays valid because RemoveTask only empties slots.
  return static_cast<int>(FImpl->Tasks.size()) - 1;
}

int TFFEncoder::SetOutput(int taskIndex, const std::string& fileName, const TOutputOptions& options) {
  if (Running()) return FImpl->Fail("the encoder is running");
  TGifTask* task = FImpl->Task(taskIndex);
  if (!task) return FImpl->Fail("no task " + std::to_string(taskIndex));
  const std::string& file = fileName.empty() ? options.FileName : fileName;
  if (!HasGifExtension(file)) return FImpl->Fail("\"" + file + "\": only GIF output (.gif) is supported");
  if (options.AudioInputHook || options.AudioOutputHook || options.VideoOutputHook || options.FrameInputHook ||
      options.FrameOutputHook || options.Join)
    return FImpl->Fail("only the video input hook is supported");
  if (options.VideoInputHook && options.VideoHookBitsPixel != 24 && options.VideoHookBitsPixel != 32)
    return FImpl->Fail("the video hook's bitmaps have 24 or 32 bits per pixel");
  std::error_code failure;
  if (!options.ReplaceExisting && fs::exists(file, failure))
    return FImpl->Fail("Output file \"" + file + "\" already exists");
  const fs::path folder = fs::path(file).parent_path();
  if (!folder.empty() && !fs::is_directory(folder, failure))
    return FImpl->Fail("the folder \"" + folder.string() + "\" does not exist");
  TOutputSettings settings;
  std::string error;
  if (!ParseOutputOptions(JoinOptions(options.Presets, options.Options), settings, error)) return FImpl->Fail(error);
  task->SetOutput(file, settings, options.VideoInputHook, options.VideoHookBitsPixel, options.ReplaceExisting);
  return taskIndex;
}

bool TFFEncoder::RemoveTask(int taskIndex) {
  if (Running() || !FImpl->Task(taskIndex)) return false;
  FImpl->Tasks[taskIndex].reset();
  return true;
}

bool TFFEncoder::Start(int threads) {
  (void)threads;  // one worker runs the tasks in turn
  // Fail returns -1, so each comparison yields false while the error text is stored.
  if (Running()) return FImpl->Fail("the encoder is running") >= 0;
  // A worker stopped without waiting may still be joinable, and assigning a new thread to a
  // joinable std::thread terminates the program.
  FImpl->Join();
  bool any = false;
  for (size_t i = 0; i < FImpl->Tasks.size(); ++i) {
    if (!FImpl->Tasks[i]) continue;
    if (!FImpl->Tasks[i]->HasOutput()) return FImpl->Fail("task " + std::to_string(i) + " has no output") >= 0;
    any = true;
  }
  if (!any) return FImpl->Fail("there is no task to run") >= 0;
  {
    // Events of an earlier start must not reach this one's handlers.
    std::lock_guard guard(FImpl->EventLock);
    FImpl->Events.clear();
  }
  FImpl->StopRequested = false;
  FImpl->Running = true;
  // The hook and interval are copied into the thread, so changing OnVideoInputHook or
  // ProgressInterval during a run takes effect only at the next Start.
  FImpl->Worker = std::thread(&TImpl::Work, FImpl.get(), OnVideoInputHook, ProgressInterval);
  return true;
}

void TFFEncoder::Stop(bool wait) {
  FImpl->StopRequested = true;
  if (wait) FImpl->Join();
}

bool TFFEncoder::Running() const { return FImpl->Running; }

void TFFEncoder::DispatchEvents(int waitMs) {
  std::deque<TEvent> events;
  {
    std::unique_lock guard(FImpl->EventLock);
    if (waitMs > 0)
      FImpl->EventArrived.wait_for(guard, std::chrono::milliseconds(waitMs), [&] { return !FImpl->Events.empty(); });
    // Swapping out the whole queue lets the handlers run without the lock, so the worker keeps
    // queuing while they run.
    events.swap(FImpl->Events);
  }
  for (const TEvent& event : events) {
    if (const auto* progress = std::get_if<TProgressInfo>(&event)) {
      if (OnProgress) OnProgress(*progress);
    } else if (OnTerminate) {
      OnTerminate(std::get<TTerminateInfo>(event));
    }
  }
}

const std::string& TFFEncoder::LastErrMsg() const { return FImpl->LastError; }

}  // namespace cw
