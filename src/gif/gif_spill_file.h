// An unnamed temporary file that bytes are appended to and read back from: where
// a long clip's pictures and coded frames wait, so that memory stops growing with
// the clip. It lives in $TMPDIR (else /tmp) and disappears with the object, also
// when the program is killed (it is unlinked as soon as it is made).
#pragma once

#include <cstddef>
#include <cstdint>

namespace cw {

class TSpillFile {
 public:
  TSpillFile();  // throws std::system_error when no file can be made
  ~TSpillFile();
  TSpillFile(const TSpillFile&) = delete;
  TSpillFile& operator=(const TSpillFile&) = delete;

  // Appends `size` bytes; answers where they start.
  int64_t Append(const uint8_t* bytes, size_t size);
  // Reads `size` bytes from `offset` into `bytes`.
  void Read(int64_t offset, uint8_t* bytes, size_t size) const;

 private:
  int FDescriptor = -1;
  int64_t FSize = 0;
};

}  // namespace cw
