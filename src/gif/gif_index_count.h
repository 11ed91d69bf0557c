// How often each colour index occurs in a run of indices.
#pragma once

#include <cstddef>
#include <cstdint>

namespace cw {

// Sets counts[i] to the number of times index i occurs among `count` indices.
void CountIndices(const uint8_t* indices, size_t count, int64_t counts[256]);

}  // namespace cw
