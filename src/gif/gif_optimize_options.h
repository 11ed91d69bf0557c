// Options of the in-place optimisation of a GIF image and its messages.
#pragma once

#include <cstdint>

namespace cw {

enum TGIFOptimizeOption { ooCrop, ooMerge, ooCleanup, ooColorMap, ooReduceColors };

// A set of options: bit (1 << option) per option, so {ooCrop, ooMerge, ooCleanup,
// ooReduceColors} is 23 and all five are 31.
using TGIFOptimizeOptions = uint32_t;
inline constexpr TGIFOptimizeOptions OptimizeOptionBit(TGIFOptimizeOption o) { return 1u << o; }
inline constexpr TGIFOptimizeOptions ooAll = 31;

namespace gif_msg {
inline constexpr const char* kOptimizing = "Optimizing...";
inline constexpr const char* kInvalidReductionMethod = "Invalid reduction method";
}  // namespace gif_msg

}  // namespace cw
