// Per-frame work spread over the machine's cores.
#pragma once

#include <functional>

namespace cw {

// Threads ParallelFor uses: one per core unless set otherwise (at least 1).
int ParallelWorkers();
// Sets that number; 0 goes back to one per core. Lets a test compare a single
// thread's result with several threads' result.
void SetParallelWorkers(int workers);

// Runs work(0) .. work(count - 1), each once, on the calling thread and helper
// threads. Which thread runs which index is left open, so work for different
// indices must touch different data. After an exception no further index is
// started; the one of the lowest index is rethrown once the others have ended.
// The caller's stop query (gif_stop.h) holds on the helpers too, and is asked
// before every index.
void ParallelFor(int count, const std::function<void(int index)>& work);

}  // namespace cw
