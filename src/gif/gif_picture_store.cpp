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
    const size_t size = RoundUp(bytes * std::max<size_t>(1, std::min(kBlockSize, FMemoryLimit) / bytes), kHugePage);
    auto* memory = static_cast<uint8_t*>(std::aligned_alloc(kHugePage, size));
    if (!memory) throw std::bad_alloc();
    // Only advice: without transparent huge pages the block has ordinary pages.
    madvise(memory, size, MADV_HUGEPAGE);
    FBlocks.push_back({std::unique_ptr<uint8_t, TFree>(memory), size, 0});
    FMemoryUsed += size;
  }
  TBlock& block = FBlocks.back();
  uint8_t* room = block.Memory.get() + block.Used;
  block.Used += bytes;
  return room;
}

uint8_t* TPictureStore::Room(size_t bytes) {
  FPictureBytes = bytes;
  // In memory while the block in use has room or the limit allows another block.
  const bool fits = !FBlocks.empty() && FBlocks.back().Size - FBlocks.back().Used >= RoundUp(bytes, 64);
  FRoomInFile = !fits && FMemoryUsed > 0 && FMemoryUsed + RoundUp(bytes, kHugePage) > FMemoryLimit;
  if (FRoomInFile) {
    FStaging.resize(bytes);
    FRoom = FStaging.data();
  } else {
    FRoom = Allocate(bytes);
  }
  return FRoom;
}

size_t TPictureStore::Keep() {
  if (FRoomInFile) {
    if (!FFile) FFile = std::make_unique<TSpillFile>();
    FPlaces.push_back({nullptr, FFile->Append(FStaging.data(), FPictureBytes)});
  } else {
    FPlaces.push_back({FRoom, 0});
  }
  return FPlaces.size() - 1;
}

const uint8_t* TPictureStore::Picture(size_t number) {
  const TPlace& place = FPlaces.at(number);
  if (place.Memory) return place.Memory;
  for (TReadBuffer& buffer : FRead)
    if (buffer.Number == number) return buffer.Bytes.data();
  TReadBuffer& buffer = FRead[FNextRead];
  FNextRead = (FNextRead + 1) % kReadBuffers;
  buffer.Bytes.resize(FPictureBytes);
  FFile->Read(place.Offset, buffer.Bytes.data(), FPictureBytes);
  buffer.Number = number;
  return buffer.Bytes.data();
}

void TPictureStore::Clear() {
  FBlocks.clear();
  FPlaces.clear();
  FMemoryUsed = 0;
  FFile.reset();  // a new file per stretch: the old one's space goes back at once
  for (TReadBuffer& buffer : FRead) buffer.Number = SIZE_MAX;
}

}  // namespace cw
