/*
 * Spreads indexed work over the calling thread and helper threads, each of which pulls the next
 * index from a shared atomic counter, so faster threads take more indices. The worker count is a
 * process-wide atomic setting in which 0 means one thread per reported core. Failures are gathered
 * under a mutex, and the error of the lowest index is rethrown only after every helper has been
 * joined.
 */
#include "gif/gif_parallel.h"

#include "gif/gif_stop.h"

#include <algorithm>
#include <atomic>
#include <exception>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

namespace cw {

namespace {
std::atomic<int> gWorkers{0};
}  // namespace

int ParallelWorkers() {
  const int set = gWorkers.load();
  // hardware_concurrency may report 0, hence the floor of 1.
  if (set > 0) return set;
  return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

void SetParallelWorkers(int workers) { gWorkers.store(std::max(workers, 0)); }

void ParallelFor(int count, const std::function<void(int index)>& work) {
  std::atomic<int> next{0};
  std::atomic<bool> failed{false};
  std::mutex lock;
  int failedIndex = count;
  std::exception_ptr error;

  // Helpers stop when the caller's work is asked to stop, checked before each index.
  const TGIFStopQuery* stopQuery = CurrentStopQuery();
  const auto run = [&] {
    const TGIFStopScope stopScope(stopQuery);
    for (;;) {
      if (failed.load()) return;
      const int index = next.fetch_add(1);
      if (index >= count) return;
      try {
        ThrowIfStopped();
        work(index);
      } catch (...) {
        std::lock_guard guard(lock);
        // Indices are handed out in rising order, and keeping the lowest failing one rather than
        // the first to fail in time makes the rethrown error independent of thread timing.
        if (index < failedIndex) {
          failedIndex = index;
          error = std::current_exception();
        }
        failed.store(true);
      }
    }
  };

  std::vector<std::thread> helpers;
  // With count 0 this is negative, so no helper starts and run returns at once; with count 1 only
  // the calling thread works.
  const int helperCount = std::min(ParallelWorkers(), count) - 1;
  try {
    for (int i = 0; i < helperCount; ++i) helpers.emplace_back(run);
  } catch (const std::system_error&) {
    // No thread to be had: the ones started and this one do the work.
  }
  run();
  for (std::thread& helper : helpers) helper.join();
  if (error) std::rethrow_exception(error);
}

}  // namespace cw
