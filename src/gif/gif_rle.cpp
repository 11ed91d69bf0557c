#include "gif/gif_lzw.h"

namespace cw {

void TRLEEncoder::EmitCode(int code) {
  PutCode(code);
  AdjustCodeWidth(FreeEntry);
}

void TRLEEncoder::ResetTable() {
  ClearFlag = true;
  EmitCode(ClearCode);
  FreeEntry = ClearCode + 2;
}

// The decoder makes one entry per code, as it would for the LZW coder; when the
// table is full it is reset after the code.
bool TRLEEncoder::Put(int code) {
  EmitCode(code);
  if (FreeEntry >= GIFMaxCode) {
    ResetTable();
    return false;
  }
  ++FreeEntry;
  return true;
}

// A literal index k makes entry f0 = k + (first index of the next code). Sending f0
// straight away lets the decoder complete it as "kk"; each further code is the entry
// just made and is one k longer. The entry f0 + j holds j + 2 indices, which codes
// the rest of the run.
void TRLEEncoder::EncodeRun(int index, int length) {
  while (length > 0) {
    const int f0 = FreeEntry;
    bool alive = Put(index);
    --length;
    int m = 1;  // longest string of the run sent so far
    while (alive && length >= m + 1) {
      alive = Put(f0 + m - 1);
      length -= m + 1;
      ++m;
    }
    if (alive && length > 0) {
      Put(length == 1 ? index : f0 + length - 2);
      length = 0;
    }
  }
}

void TRLEEncoder::EncodePixels() {
  ResetTable();
  const uint8_t* run;
  int count;
  int current = -1;
  int length = 0;
  while (NextRun(run, count)) {
    for (; count > 0; --count) {
      const uint8_t index = *run++;
      CheckIndex(index);
      if (index == current) {
        ++length;
        continue;
      }
      if (length > 0) EncodeRun(current, length);
      current = index;
      length = 1;
    }
  }
  if (length > 0) EncodeRun(current, length);
}

}  // namespace cw
