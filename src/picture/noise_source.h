// The random numbers behind the "Noise" effect: one uniform generator for the
// program, seeded from the clock at first use, safe to draw from several threads.
#pragma once

#include <cstdint>

namespace cw {

// Fills `values` with `count` whole numbers drawn uniformly from -25..24.
void DrawNoise(int* values, int count);

// Restarts the generator from a fixed seed (tests).
void SeedNoise(uint64_t seed);

}  // namespace cw
