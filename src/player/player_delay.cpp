#include "player/player_delay.h"

#include <chrono>
#include <thread>

namespace cw {

uint32_t TickCount() {
  using namespace std::chrono;
  return static_cast<uint32_t>(duration_cast<milliseconds>(steady_clock::now().time_since_epoch()).count());
}

bool TicksElapsed(uint32_t start, uint32_t now, int32_t msecs) {
  if (msecs <= 0) return true;
  return static_cast<uint32_t>(now - start) >= static_cast<uint32_t>(msecs);
}

void Delay(TPlayerHost& host, int32_t msecs) {
  const uint32_t start = TickCount();
  for (;;) {
    host.Pump();
    if (TicksElapsed(start, TickCount(), msecs)) return;
    // Between deliveries, give the processor back instead of spinning; a slice
    // well below a millisecond keeps the wait close to what was asked.
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
}

}  // namespace cw
