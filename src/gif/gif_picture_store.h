// The pictures a clip encoder holds until its palette is known. The first ones
// stay in memory: large blocks carved up in order and given back all at once, left
// uncleared (every byte is written before it is read) and, where the system offers
// them, backed by huge pages, so holding a picture costs few page faults. Beyond
// `memoryLimit` bytes the pictures go to a temporary file and are read back into a
// few buffers when asked for, so a long stretch of large pictures costs no more
// memory than a short one.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gif/gif_spill_file.h"

namespace cw {

class TPictureStore {
 public:
  static constexpr size_t kDefaultMemoryLimit = size_t{96} << 20;
  explicit TPictureStore(size_t memoryLimit = kDefaultMemoryLimit) : FMemoryLimit(memoryLimit) {}

  // Room for the next picture of `bytes` bytes; Keep stores what was written there.
  uint8_t* Room(size_t bytes);
  // Stores the picture written into Room; answers its number (0, 1, ...).
  size_t Keep();
  // Picture `number`, valid until Clear; one read back from the file stays valid
  // while at most one other picture from the file is asked for.
  const uint8_t* Picture(size_t number);
  size_t Count() const { return FPlaces.size(); }
  void Clear();

  static constexpr size_t kReadBuffers = 3;

 private:
  struct TFree {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  struct TBlock {
    std::unique_ptr<uint8_t, TFree> Memory;
    size_t Size, Used;
  };
  struct TPlace {
    const uint8_t* Memory;  // null: in the file at Offset
    int64_t Offset;
  };
  uint8_t* Allocate(size_t bytes);

  size_t FMemoryLimit;
  size_t FMemoryUsed = 0;
  size_t FPictureBytes = 0;
  std::vector<TBlock> FBlocks;
  std::vector<TPlace> FPlaces;
  uint8_t* FRoom = nullptr;
  bool FRoomInFile = false;
  std::vector<uint8_t> FStaging;  // the next picture, when it goes to the file
  std::unique_ptr<TSpillFile> FFile;
  struct TReadBuffer {
    std::vector<uint8_t> Bytes;
    size_t Number = SIZE_MAX;
  };
  TReadBuffer FRead[kReadBuffers];
  size_t FNextRead = 0;
};

}  // namespace cw
