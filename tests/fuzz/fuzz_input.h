// Reading a fuzzer's bytes as the values a target needs, and stopping loudly when
// a property fails (the fuzzer and the replay both treat an abort as a finding).
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace cw::fuzz {

class TFuzzInput {
 public:
  TFuzzInput(const uint8_t* data, size_t size) : FData(data), FSize(size) {}
  bool Empty() const { return FPos >= FSize; }
  size_t Left() const { return FSize - FPos; }
  uint8_t Byte() { return FPos < FSize ? FData[FPos++] : 0; }
  // A whole number in [low, high].
  int Between(int low, int high) {
    const unsigned span = static_cast<unsigned>(high - low) + 1;
    const unsigned value = (static_cast<unsigned>(Byte()) << 8) | Byte();
    return low + static_cast<int>(value % span);
  }
  // The next `count` bytes (fewer at the end) as text.
  std::string Text(size_t count) {
    if (count > Left()) count = Left();
    std::string text(reinterpret_cast<const char*>(FData + FPos), count);
    FPos += count;
    return text;
  }
  std::string Rest() { return Text(Left()); }

 private:
  const uint8_t* FData;
  size_t FSize;
  size_t FPos = 0;
};

[[noreturn]] inline void Fail(const std::string& what) {
  std::fprintf(stderr, "property failed: %s\n", what.c_str());
  std::abort();
}

inline void Check(bool holds, const std::string& what) {
  if (!holds) Fail(what);
}

}  // namespace cw::fuzz
