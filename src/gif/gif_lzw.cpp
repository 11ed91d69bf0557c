#include "gif/gif_lzw.h"

namespace cw {

void TLZWEncoder::EmitCode(int code) {
  PutCode(code);
  AdjustCodeWidth(FreeEntry);
}

void TLZWEncoder::ResetTable() {
  ClearFlag = true;
  EmitCode(ClearCode);
  HashTable.Clear();
  FreeEntry = ClearCode + 2;
}

void TLZWEncoder::EncodePixels() {
  ResetTable();
  const uint8_t* run;
  int count;
  if (!NextRun(run, count)) return;
  CheckIndex(*run);
  Prefix = *run++;
  --count;
  do {
    for (; count > 0; --count) {
      const uint8_t index = *run++;
      CheckIndex(index);
      const uint32_t key = (static_cast<uint32_t>(Prefix) << 8) | index;
      int slot;
      const int code = HashTable.Find(key, slot);
      if (code != THashTable::NotFound) {
        Prefix = code;
        continue;
      }
      TLZWEncoder::EmitCode(Prefix);
      Prefix = index;
      if (FreeEntry >= GIFMaxCode) {
        ResetTable();
      } else {
        HashTable.Store(slot, key, FreeEntry);
        ++FreeEntry;
      }
    }
  } while (NextRun(run, count));
  EmitCode(Prefix);
}

}  // namespace cw
