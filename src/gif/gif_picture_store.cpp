#include "gif/gif_picture_store.h"

#include <sys/mman.h>

#include <algorithm>
#include <new>

namespace cw {

namespace {

constexpr size_t kHugePage = size_t{2} << 20;
// A block holds as many pictures of the size asked as fit in about this much,
// at least one, so that only the rounding to whole huge pages is wasted.
constexpr size_t kBlockSize = size_t{32} << 20;

size_t RoundUp(size_t bytes, size_t unit) { return (bytes + unit - 1) / unit * unit; }

}  // namespace

uint8_t* TPictureStore::Allocate(size_t bytes) {
  bytes = RoundUp(std::max<size_t>(bytes, 1), 64);  // every picture starts on a cache line
  if (FBlocks.empty() || FBlocks.back().Size - FBlocks.back().Used < bytes) {
    const size_t size = RoundUp(bytes * std::max<size_t>(1, kBlockSize / bytes), kHugePage);
    auto* memory = static_cast<uint8_t*>(std::aligned_alloc(kHugePage, size));
    if (!memory) throw std::bad_alloc();
    // Only advice: without transparent huge pages the block has ordinary pages.
    madvise(memory, size, MADV_HUGEPAGE);
    FBlocks.push_back({std::unique_ptr<uint8_t, TFree>(memory), size, 0});
  }
  TBlock& block = FBlocks.back();
  uint8_t* room = block.Memory.get() + block.Used;
  block.Used += bytes;
  return room;
}

void TPictureStore::Clear() { FBlocks.clear(); }

}  // namespace cw
