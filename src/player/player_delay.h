// Waiting while the front end's events go on being delivered.
#pragma once

#include <cstdint>

#include "player/player_host.h"

namespace cw {

// Milliseconds of a monotonic clock, in 32 bits: it wraps, so only differences
// taken as unsigned 32-bit numbers mean anything.
uint32_t TickCount();

// Delivers pending events until at least `msecs` milliseconds have passed; at
// least one delivery happens. A zero or negative wait delivers once.
void Delay(TPlayerHost& host, int32_t msecs);

}  // namespace cw
