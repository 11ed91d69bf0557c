#include "app/size_estimate_worker.h"

#include <QMetaObject>
#include <chrono>
#include <utility>

#include "convert/size_estimate.h"

namespace cw {

namespace {

// How long the settings must stay unchanged before an estimate starts.
constexpr std::chrono::milliseconds kQuietSpell{120};

}  // namespace

TSizeEstimateWorker::TSizeEstimateWorker(std::string libraryFolder, QObject* parent)
    : QObject(parent), FLibraryFolder(std::move(libraryFolder)), FThread([this] { Work(); }) {}

TSizeEstimateWorker::~TSizeEstimateWorker() {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FQuit = true;
    ++FGeneration;
  }
  FWake.notify_all();
  FThread.join();
}

void TSizeEstimateWorker::Request(const ConversionSettings& settings) {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FAsked = settings;
    ++FGeneration;
  }
  FWake.notify_all();
}

void TSizeEstimateWorker::Forget() {
  {
    const std::lock_guard<std::mutex> lock(FLock);
    FAsked.reset();
    ++FGeneration;
  }
  FWake.notify_all();
}

bool TSizeEstimateWorker::Outdated(uint64_t generation) {
  const std::lock_guard<std::mutex> lock(FLock);
  return FQuit || FGeneration != generation;
}

void TSizeEstimateWorker::Work() {
  // Decoder and encoder live on this thread only.
  TSizeEstimator estimator(FLibraryFolder);
  std::unique_lock<std::mutex> lock(FLock);
  for (;;) {
    FWake.wait(lock, [this] { return FQuit || FAsked; });
    if (FQuit) return;
    // A newer request (or the end) within the quiet spell starts the wait over.
    const uint64_t generation = FGeneration;
    if (FWake.wait_for(lock, kQuietSpell, [&] { return FQuit || FGeneration != generation; })) continue;
    const ConversionSettings settings = *std::exchange(FAsked, std::nullopt);
    lock.unlock();

    const std::optional<TSizeEstimate> estimate =
        estimator.Estimate(settings, [this, generation] { return Outdated(generation); });
    const QString reason = QString::fromStdString(estimator.LastError());
    // Announced on the window's thread, and only while still the newest.
    QMetaObject::invokeMethod(
        this,
        [this, generation, estimate, reason] {
          if (Outdated(generation)) return;
          if (estimate) emit Ready(estimate->Bytes, estimate->Limited);
          else if (!reason.isEmpty()) emit Failed(reason);
        },
        Qt::QueuedConnection);
    lock.lock();
  }
}

}  // namespace cw
