/*
 * Writes the GIF byte stream: little-endian integer helpers, length-prefixed sub-blocks for whole
 * buffers, and a buffered writer that gathers bytes after a reserved length byte and writes the
 * block when it is full, on Flush or on destruction.
 */
#include "gif/gif_writer.h"

#include <algorithm>

#include "gif/gif_types.h"

namespace cw {

void WriteBytes(std::ostream& stream, const void* data, size_t count) {
  stream.write(static_cast<const char*>(data), static_cast<std::streamsize>(count));
}

void WriteByte(std::ostream& stream, uint8_t value) { stream.put(static_cast<char>(value)); }

void WriteUInt16(std::ostream& stream, uint16_t value) {
  // Low byte first, as GIF stores integers: 0x1234 goes out as 0x34 then 0x12.
  const uint8_t bytes[2] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8)};
  WriteBytes(stream, bytes, 2);
}

void WriteUInt32(std::ostream& stream, uint32_t value) {
  const uint8_t bytes[4] = {static_cast<uint8_t>(value), static_cast<uint8_t>(value >> 8),
                            static_cast<uint8_t>(value >> 16), static_cast<uint8_t>(value >> 24)};
  WriteBytes(stream, bytes, 4);
}

void WriteDataBlocks(std::ostream& stream, const void* data, size_t count) {
  const auto* p = static_cast<const uint8_t*>(data);
  while (count > 0) {
    // 300 bytes become a block of 255 followed by one of 45, each preceded by its length byte.
    const size_t n = std::min<size_t>(count, 255);
    WriteByte(stream, static_cast<uint8_t>(n));
    WriteBytes(stream, p, n);
    p += n;
    count -= n;
  }
}

size_t TGIFStream::Read(void*, size_t) { throw GIFException(gif_msg::kInvalidStreamOperation); }

int64_t TGIFStream::Seek(int64_t, int) { throw GIFException(gif_msg::kInvalidStreamOperation); }

TGIFWriter::~TGIFWriter() {
  try {
    Flush();
  } catch (...) {
    // The error that is unwinding already tells the caller the write failed.
  }
}

void TGIFWriter::Write(const void* buffer, size_t count) {
  const auto* p = static_cast<const uint8_t*>(buffer);
  while (count > 0) {
    // Copies only what fits before index 256, then flushes the full block before taking more.
    const size_t n = std::min<size_t>(count, static_cast<size_t>(256 - FBufferCount));
    std::copy(p, p + n, FBuffer + FBufferCount);
    FBufferCount += static_cast<int>(n);
    p += n;
    count -= n;
    if (FBufferCount == 256) FlushBuffer();
  }
}

void TGIFWriter::FlushBuffer() {
  // The length byte is filled in only now; a full buffer gives 255.
  FBuffer[0] = static_cast<uint8_t>(FBufferCount - 1);
  FStream.write(reinterpret_cast<const char*>(FBuffer), FBufferCount);
  // Back to empty: index 0 stays reserved for the next block's length byte.
  FBufferCount = 1;
}

}  // namespace cw
