// Where the bytes of a written GIF file go: the part a file has once (header,
// screen descriptor, global colour table, extensions before the first picture,
// trailer) and each picture's part (its graphic control, descriptor, local colour
// table and coded data). The size estimate scales the pictures' parts.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace cw {

struct TGifByteLayout {
  int64_t Fixed = 0;              // bytes outside the pictures
  std::vector<int64_t> Pictures;  // bytes of each picture, in file order
};

// The layout of the GIF held in `bytes`; none when it is not a well-formed GIF.
std::optional<TGifByteLayout> GifByteLayout(const std::string& bytes);

}  // namespace cw
