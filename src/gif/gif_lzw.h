// LZW coder with variable code width and a double-hashed string table.
#pragma once

#include <array>
#include <cstdint>

#include "gif/gif_encoder.h"

namespace cw {

// Open-addressed table of 8009 entries, each (key << 12) | code, the key being
// (prefix << 8) | index. Entries whose top 20 bits are all set are empty.
class THashTable {
 public:
  static constexpr int HashSize = 8009;
  static constexpr uint32_t HashKeyMask = 0xFFFFF;
  static constexpr int NotFound = 0x8000;

  void Clear() { HashTable.fill(0xFFFFFFFFu); }
  // The code of the key, or a value with bit 15 set.
  int Lookup(uint32_t key) const {
    int i = StartIndex(key);
    for (;;) {
      const uint32_t entry = HashTable[i];
      const uint32_t stored = entry >> GIFCodeBits;
      if (stored == HashKeyMask) return NotFound;
      if (stored == key) return static_cast<int>(entry & 0xFFF);
      i = NextIndex(i);
    }
  }
  // One walk for both: the code of the key, or NotFound with `slot` at the empty
  // entry where the key belongs.
  int Find(uint32_t key, int& slot) const {
    int i = StartIndex(key);
    for (;;) {
      const uint32_t entry = HashTable[i];
      const uint32_t stored = entry >> GIFCodeBits;
      if (stored == HashKeyMask) {
        slot = i;
        return NotFound;
      }
      if (stored == key) return static_cast<int>(entry & 0xFFF);
      i = NextIndex(i);
    }
  }
  void Store(int slot, uint32_t key, int code) { HashTable[slot] = (key << GIFCodeBits) | static_cast<uint32_t>(code); }
  void Insert(uint32_t key, int code) {
    int i = StartIndex(key);
    while ((HashTable[i] >> GIFCodeBits) != HashKeyMask) i = NextIndex(i);
    HashTable[i] = (key << GIFCodeBits) | static_cast<uint32_t>(code);
  }

  std::array<uint32_t, HashSize> HashTable;

 private:
  // ((key >> 4) xor key) mod 8009. The value is below 2^20, so the quotient is
  // exact as a multiplication by ceil(2^40 / 8009) and a shift; this is the coder's
  // longest dependency chain, and a division would double it.
  static int StartIndex(uint32_t key) {
    const uint64_t h = (key >> 4) ^ key;
    constexpr uint64_t kReciprocal = ((uint64_t(1) << 40) + HashSize - 1) / HashSize;
    const uint64_t quotient = (h * kReciprocal) >> 40;
    return static_cast<int>(h - quotient * HashSize);
  }
  // Displacement 8009 - i (1 at index 0), wrapping below 0.
  static int NextIndex(int i) {
    int next = i - (i == 0 ? 1 : HashSize - i);
    return next < 0 ? next + HashSize : next;
  }
};

class TLZWEncoder : public TGIFEncoder {
 protected:
  void EmitCode(int code) override;
  void ResetTable() override;
  void EncodePixels() override;

 private:
  int Prefix = 0;
  int FreeEntry = 0;
  THashTable HashTable;
};

// Codes runs of equal indices with strings a standard decoder builds by itself:
// a run starts with the index as a literal, then each following code is the entry
// just made, one index longer than the one before; the rest of the run is the
// entry of that length. No string table is kept.
class TRLEEncoder : public TGIFEncoder {
 protected:
  void EmitCode(int code) override;
  void ResetTable() override;
  void EncodePixels() override;

 private:
  // Emits a code and accounts for the entry the decoder makes; answers false when
  // the table had to be reset (the run's entries are gone).
  bool Put(int code);
  void EncodeRun(int index, int length);

  int FreeEntry = 0;
};

}  // namespace cw
