// Memory for the pictures a clip encoder holds until its palette is known: large
// blocks carved up in order and given back all at once. The blocks are left
// uncleared (every byte is written before it is read) and, where the system offers
// them, backed by huge pages, so holding a picture costs few page faults.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

namespace cw {

class TPictureStore {
 public:
  // Room for `bytes` bytes, valid until Clear.
  uint8_t* Allocate(size_t bytes);
  void Clear();

 private:
  struct TFree {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  struct TBlock {
    std::unique_ptr<uint8_t, TFree> Memory;
    size_t Size, Used;
  };
  std::vector<TBlock> FBlocks;
};

}  // namespace cw
