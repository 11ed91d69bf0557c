/*
 * Checks that ParallelFor runs each index from 0 to count-1 exactly once for one, two and five
 * workers, and that an exception thrown by the body stops later indices and reaches the caller.
 * TWorkers sets the worker count for a scope and sets 0 again on exit, so a count set in one test
 * does not carry into the next.
 */
#include "gif/gif_parallel.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <string>
#include <vector>

using namespace cw;

namespace {
struct TWorkers {
  explicit TWorkers(int n) { SetParallelWorkers(n); }
  ~TWorkers() { SetParallelWorkers(0); }
};
}  // namespace

TEST(ParallelFor, RunsEveryIndexOnce) {
  for (int workers : {1, 2, 5}) {
    TWorkers set(workers);
    for (int count : {0, 1, 3, 200}) {
      // Counters are atomic because several workers may bump them at once; a count of 0 checks
      // that an empty range runs nothing.
      std::vector<std::atomic<int>> runs(static_cast<size_t>(count));
      ParallelFor(count, [&](int i) { ++runs[i]; });
      for (int i = 0; i < count; ++i) EXPECT_EQ(runs[i], 1) << workers << " workers, index " << i << " of " << count;
    }
  }
}

TEST(ParallelFor, AnErrorStopsFurtherIndicesAndIsRethrown) {
  // With one worker the indices run in order, so the throw at 3 ends the run before 4 and is the
  // error rethrown; the throw at 5 is never reached.
  TWorkers set(1);
  std::vector<int> ran;
  try {
    ParallelFor(10, [&](int i) {
      ran.push_back(i);
      if (i == 3 || i == 5) throw std::runtime_error("index " + std::to_string(i));
    });
    FAIL() << "no error came through";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "index 3");
  }
  EXPECT_EQ(ran, (std::vector<int>{0, 1, 2, 3}));

  // Set directly rather than through TWorkers; `set` still sets 0 when the test ends.
  SetParallelWorkers(4);
  EXPECT_THROW(ParallelFor(50,
                           [](int i) {
                             if (i % 7 == 6) throw std::runtime_error("failed");
                           }),
               std::runtime_error);
}
