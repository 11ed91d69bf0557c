#include "gif/gif_lzw.h"

namespace cw {

void TLZWEncoder::EmitCode(int code) {
  PutCode(code);
  AdjustCodeWidth(FreeEntry);
}

void TLZWEncoder::ResetTable() {
  ClearFlag = true;
  EmitCode(ClearCode);
  if (FDirect) DirectTable.Clear();
  else HashTable.Clear();
  FreeEntry = ClearCode + 2;
}

// The codes are the same either way, only the way to find a string differs. The
// direct table (up to 2 MB for 256 colours) pays for its clearing on frames of at
// least 256 pixels per place of a prefix; smaller frames walk the hash table.
void TLZWEncoder::EncodePixels() {
  FDirect = static_cast<int64_t>(Width) * Height >= int64_t{256} * ClearCode;
  if (FDirect) {
    DirectTable.Prepare(ClearCode);
    EncodeWith(DirectTable);
  } else {
    EncodeWith(HashTable);
  }
}

// The loop keeps the string matched so far in a local: the next key depends on it,
// so it is the one chain the speed of the coder hangs on.
template <typename TTable>
void TLZWEncoder::EncodeWith(TTable& table) {
  ResetTable();
  const uint8_t* run;
  int count;
  if (!NextRun(run, count)) return;
  CheckIndex(*run);
  int prefix = *run;
  const uint8_t* p = run + 1;
  const uint8_t* end = run + count;
  for (;;) {
    while (p != end) {
      const uint8_t index = *p++;
      CheckIndex(index);
      const uint32_t key = (static_cast<uint32_t>(prefix) << 8) | index;
      int slot;
      const int code = table.Find(prefix, index, slot);
      if (code != THashTable::NotFound) {
        prefix = code;
        continue;
      }
      TLZWEncoder::EmitCode(prefix);
      prefix = index;
      if (FreeEntry >= GIFMaxCode) {
        ResetTable();
      } else {
        table.Store(slot, key, FreeEntry);
        ++FreeEntry;
      }
    }
    if (!NextRun(run, count)) break;
    p = run;
    end = run + count;
  }
  Prefix = prefix;
  EmitCode(Prefix);
}

}  // namespace cw
