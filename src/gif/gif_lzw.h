// LZW coder with variable code width and a double-hashed string table.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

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
    const int step = Displacement(i);
    for (;;) {
      const uint32_t entry = HashTable[i];
      const uint32_t stored = entry >> GIFCodeBits;
      if (stored == HashKeyMask) return NotFound;
      if (stored == key) return static_cast<int>(entry & 0xFFF);
      i = NextIndex(i, step);
    }
  }
  // One walk for both: the code of the key, or NotFound with `slot` at the empty
  // entry where the key belongs.
  int Find(int prefix, uint8_t index, int& slot) const {
    const uint32_t key = (static_cast<uint32_t>(prefix) << 8) | index;
    int i = StartIndex(prefix, index);
    const int step = Displacement(i);
    for (;;) {
      const uint32_t entry = HashTable[i];
      const uint32_t stored = entry >> GIFCodeBits;
      if (stored == key) [[likely]] return static_cast<int>(entry & 0xFFF);
      if (stored == HashKeyMask) {
        slot = i;
        return NotFound;
      }
      i = NextIndex(i, step);
    }
  }
  void Store(int slot, uint32_t key, int code) { HashTable[slot] = (key << GIFCodeBits) | static_cast<uint32_t>(code); }
  void Insert(uint32_t key, int code) {
    int i = StartIndex(key);
    const int step = Displacement(i);
    while ((HashTable[i] >> GIFCodeBits) != HashKeyMask) i = NextIndex(i, step);
    HashTable[i] = (key << GIFCodeBits) | static_cast<uint32_t>(code);
  }

  std::array<uint32_t, HashSize> HashTable;

  // ((key >> 4) xor key) mod 8009.
  static int StartIndex(uint32_t key) { return static_cast<int>(((key >> 4) ^ key) % HashSize); }
  // The same start index from the key's parts, with the division taken off the
  // coder's critical path (the next key waits for this one's code). With
  // P = (prefix << 4) ^ (prefix << 8) and V = index ^ (index >> 4), the hashed value is
  // P ^ V; V only touches the low byte, whose high nibble in P is prefix & 15. So it is
  // (P with the low byte cleared) plus a value below 256: the first part mod 8009
  // comes from a table per prefix, and the sum needs at most one subtraction.
  static int StartIndex(int prefix, uint8_t index) {
    const int low = ((prefix & 15) << 4) ^ index ^ (index >> 4);
    const int start = kPrefixStart[prefix] + low;
    return start >= HashSize ? start - HashSize : start;
  }

 private:
  static constexpr std::array<uint16_t, 4096> kPrefixStart = [] {
    std::array<uint16_t, 4096> table{};
    for (uint32_t prefix = 0; prefix < 4096; ++prefix)
      table[prefix] = static_cast<uint16_t>((((prefix << 4) ^ (prefix << 8)) & ~0xFFu) % HashSize);
    return table;
  }();
  // The probe steps back by one displacement per miss, 8009 - start (1 at start 0),
  // fixed for the whole walk: 8009 is prime, so any fixed step visits every entry
  // before it repeats. (Taking the step anew from each index would double the index
  // mod 8009 and stay in the half of the table that 2's powers reach.)
  static int Displacement(int start) { return start == 0 ? 1 : HashSize - start; }
  static int NextIndex(int i, int step) {
    const int next = i - step;
    return next < 0 ? next + HashSize : next;
  }
};

// The code of every (prefix, index) pair in a place of its own, `stride` places per
// prefix, 0 where there is none (no string has code 0). One load instead of a hashed
// walk; a clear empties only the places filled.
class TDirectTable {
 public:
  void Prepare(int stride) {
    FStride = stride;
    FCodes.assign(static_cast<size_t>(4096) * stride, 0);
    FFilled.clear();
  }
  void Clear() {
    for (int slot : FFilled) FCodes[slot] = 0;
    FFilled.clear();
  }
  int Find(int prefix, uint8_t index, int& slot) const {
    slot = prefix * FStride + index;
    const int code = FCodes[slot];
    return code != 0 ? code : THashTable::NotFound;
  }
  void Store(int slot, uint32_t, int code) {
    FCodes[slot] = static_cast<uint16_t>(code);
    FFilled.push_back(slot);
  }

 private:
  int FStride = 0;
  std::vector<uint16_t> FCodes;
  std::vector<int> FFilled;
};

class TLZWEncoder : public TGIFEncoder {
 protected:
  void EmitCode(int code) override;
  void ResetTable() override;
  void EncodePixels() override;

 private:
  template <typename TTable>
  void EncodeWith(TTable& table);

  int Prefix = 0;
  int FreeEntry = 0;
  bool FDirect = false;  // the direct table is in use, else the hash table
  THashTable HashTable;
  TDirectTable DirectTable;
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
