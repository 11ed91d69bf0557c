#include "picture/noise_source.h"

#include <chrono>
#include <mutex>

namespace cw {

namespace {

// xorshift64*: fast, uniform enough for speckles, and its whole state is one word.
struct TNoiseGenerator {
  std::mutex Lock;
  uint64_t State = static_cast<uint64_t>(std::chrono::system_clock::now().time_since_epoch().count()) | 1;

  uint32_t Next() {
    State ^= State >> 12;
    State ^= State << 25;
    State ^= State >> 27;
    return static_cast<uint32_t>((State * 0x2545F4914F6CDD1DULL) >> 32);
  }
};

TNoiseGenerator& Generator() {
  static TNoiseGenerator generator;
  return generator;
}

}  // namespace

void DrawNoise(int* values, int count) {
  TNoiseGenerator& g = Generator();
  std::lock_guard<std::mutex> hold(g.Lock);
  for (int i = 0; i < count; ++i) {
    // Multiply-shift maps 32 random bits onto 0..49 with a bias below 1e-8.
    values[i] = static_cast<int>((static_cast<uint64_t>(g.Next()) * 50) >> 32) - 25;
  }
}

void SeedNoise(uint64_t seed) {
  TNoiseGenerator& g = Generator();
  std::lock_guard<std::mutex> hold(g.Lock);
  g.State = seed ? seed : 1;
}

}  // namespace cw
