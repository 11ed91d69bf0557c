// Little-endian byte building for the file formats written by hand.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace cw {

struct TByteWriter {
  std::vector<uint8_t> Data;

  void U8(int v) { Data.push_back(static_cast<uint8_t>(v)); }
  void U16(int v) {
    U8(v & 0xFF);
    U8((v >> 8) & 0xFF);
  }
  void U32(uint32_t v) {
    U16(static_cast<int>(v & 0xFFFF));
    U16(static_cast<int>(v >> 16));
  }
  void Bytes(const uint8_t* p, size_t n) { Data.insert(Data.end(), p, p + n); }
  void Zeros(size_t n) { Data.insert(Data.end(), n, 0); }
  size_t Size() const { return Data.size(); }
  // Overwrites a 32-bit value written earlier.
  void PatchU32(size_t at, uint32_t v) {
    for (int i = 0; i < 4; ++i) Data[at + i] = static_cast<uint8_t>(v >> (8 * i));
  }
};

}  // namespace cw
