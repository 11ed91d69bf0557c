// Byte output of the GIF writer: little-endian helpers and the block writer that
// packs bytes into data sub-blocks of at most 255 bytes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <ostream>
#include <string>

#include "gif/gif_image_types.h"

namespace cw {

void WriteBytes(std::ostream& stream, const void* data, size_t count);
void WriteByte(std::ostream& stream, uint8_t value);
void WriteUInt16(std::ostream& stream, uint16_t value);
void WriteUInt32(std::ostream& stream, uint32_t value);
// Writes bytes as data sub-blocks of at most 255 bytes (nothing for no bytes).
void WriteDataBlocks(std::ostream& stream, const void* data, size_t count);
inline void WriteTextBlocks(std::ostream& stream, const std::string& text) {
  WriteDataBlocks(stream, text.data(), text.size());
}

// Base of the block writer: wraps the output stream; it cannot be read or sought.
class TGIFStream {
 public:
  explicit TGIFStream(std::ostream& stream) : FStream(stream) {}
  TGIFStream(const TGIFStream&) = delete;
  TGIFStream& operator=(const TGIFStream&) = delete;
  virtual ~TGIFStream() = default;

  // Both raise "Invalid stream operation".
  [[noreturn]] size_t Read(void* buffer, size_t count);
  [[noreturn]] int64_t Seek(int64_t offset, int origin);

 protected:
  std::ostream& FStream;
  uint8_t FBuffer[256];  // byte 0: block length, 1..255: data
  int FBufferCount = 1;  // 1 = empty
};

class TGIFWriter : public TGIFStream {
 public:
  explicit TGIFWriter(std::ostream& stream) : TGIFStream(stream) {}
  // Writes a pending partial block (errors while unwinding are swallowed).
  ~TGIFWriter() override;

  void WriteByte(uint8_t value) {
    FBuffer[FBufferCount++] = value;
    if (FBufferCount == 256) FlushBuffer();
  }
  void Write(const void* buffer, size_t count);
  // A partly filled block is pending.
  bool OutputDirty() const { return FBufferCount > 1; }
  // Writes a pending partial block now.
  void Flush() {
    if (FBufferCount > 1) FlushBuffer();
  }

 private:
  void FlushBuffer();
};

}  // namespace cw
