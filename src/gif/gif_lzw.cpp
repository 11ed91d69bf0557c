#include "gif/gif_lzw.h"

namespace cw {

void TLZWEncoder::EmitCode(int code) {
  PutCode(code);
  AdjustCodeWidth(FreeEntry);
}

void TLZWEncoder::ResetTable() {
  ClearFlag = true;
  EmitCode(ClearCode);
  if (FScattered) ScatterTable.Clear();
  else HashTable.Clear();
  FreeEntry = ClearCode + 2;
}

// The codes are the same either way, only the way to find a string differs. The
// scatter table (256 KB) pays for its filling on frames of at least 65536 pixels;
// smaller frames walk the hash table.
void TLZWEncoder::EncodePixels() {
  FScattered = static_cast<int64_t>(Width) * Height >= 65536;
  if (FScattered) {
    ScatterTable.Prepare();
    EncodeWith(ScatterTable);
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
