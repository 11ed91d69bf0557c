// Reading coded image data back: a packed frame keeps only the bytes it will be
// written with, and gets its indices back from them when something needs them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cw {

// Decodes one frame's image data (minimum code size byte, data sub-blocks,
// terminator) into `pixels` indices in the order they were coded. Raises
// GIFException on data that is cut short or not valid LZW.
std::vector<uint8_t> DecodeImageData(const std::vector<uint8_t>& coded, size_t pixels);

}  // namespace cw
