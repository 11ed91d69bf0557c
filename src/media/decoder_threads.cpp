/*
 * Keeps the requested decoder thread count in an atomic and clamps negative values to zero.
 */
#include "media/decoder_threads.h"

#include <algorithm>
#include <atomic>

namespace cw {

namespace {
std::atomic<int> gThreads{0};
}  // namespace

int DecoderThreads() { return gThreads.load(); }

void SetDecoderThreads(int threads) { gThreads.store(std::max(threads, 0)); }

}  // namespace cw
