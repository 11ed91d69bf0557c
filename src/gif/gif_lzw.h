// LZW coder with variable code width; its string table is a double-hashed one for
// small frames and a larger, scattered one for the others.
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
      if (stored == key) [[likely]]
        return static_cast<int>(entry & 0xFFF);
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

// Open-addressed table of 65536 entries (256 KB, at home in the second-level
// cache), each (key << 12) | code, the key being (prefix << 8) | index; all bits set
// is empty (no key has all 20 bits set: the largest prefix code made is 4094). A
// frame's table never fills more than one place in sixteen, so a key is mostly at
// its first place, and that place is one XOR away from the prefix: the index's
// share is looked up off the chain from one code to the next, and strings made one
// after the other, with neighbouring codes, sit in neighbouring places. The next
// place is probed on a collision; a clear empties only the places filled.
class TScatterTable {
 public:
  static constexpr int Bits = 16;
  static constexpr uint32_t Mask = (1u << Bits) - 1;

  void Prepare() {
    FEntries.assign(size_t(1) << Bits, kEmpty);
    FFilled.clear();
  }
  void Clear() {
    for (uint32_t slot : FFilled) FEntries[slot] = kEmpty;
    FFilled.clear();
  }
  // The code of (prefix, index), or NotFound with `slot` at the empty place where
  // the key belongs.
  int Find(int prefix, uint8_t index, int& slot) const {
    const uint32_t key = (static_cast<uint32_t>(prefix) << 8) | index;
    for (uint32_t i = StartSlot(prefix, index);; i = (i + 1) & Mask) {
      const uint32_t entry = FEntries[i];
      if ((entry >> 12) == key) [[likely]]
        return static_cast<int>(entry & 0xFFF);
      if (entry == kEmpty) {
        slot = static_cast<int>(i);
        return THashTable::NotFound;
      }
    }
  }
  void Store(int slot, uint32_t key, int code) {
    FEntries[slot] = (key << 12) | static_cast<uint32_t>(code);
    FFilled.push_back(static_cast<uint32_t>(slot));
  }
  static uint32_t StartSlot(int prefix, uint8_t index) { return static_cast<uint32_t>(prefix) ^ kScatter[index]; }

 private:
  static constexpr uint32_t kEmpty = 0xFFFFFFFFu;
  // Per index a 16-bit value: the top four bits pick one of 16 runs of 4096 places
  // (index mod 16, so that up to 16 colours never share places), the rest comes from
  // Knuth's multiplicative hash of the other bits.
  static constexpr std::array<uint32_t, 256> kScatter = [] {
    std::array<uint32_t, 256> table{};
    for (uint32_t v = 0; v < 256; ++v) table[v] = (v & 15) << 12 | ((v >> 4) * 2654435761u) >> 20;
    return table;
  }();
  std::vector<uint32_t> FEntries;
  std::vector<uint32_t> FFilled;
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
  bool FScattered = false;  // the scatter table is in use, else the hash table
  THashTable HashTable;
  TScatterTable ScatterTable;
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
