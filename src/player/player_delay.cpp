#include "player/player_delay.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace cw {

uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

void Delay(TPlayerHost& host, int32_t msecs) {
  // Measured on the steady clock itself: whole milliseconds of TickCount would
  // end a 1 ms wait as soon as the counter ticks, which can be at once.
  using Clock = std::chrono::steady_clock;
  const Clock::time_point end = Clock::now() + std::chrono::milliseconds(msecs > 0 ? msecs : 0);
  for (;;) {
    host.Pump();
    const Clock::time_point now = Clock::now();
    if (now >= end) return;
    // Between deliveries, give the processor back instead of spinning; slices
    // well below a millisecond, never past the end, keep the wait close to what
    // was asked.
    std::this_thread::sleep_for(std::min<Clock::duration>(end - now, std::chrono::microseconds(200)));
  }
}

}  // namespace cw
