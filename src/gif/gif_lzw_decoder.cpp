#include "gif/gif_lzw_decoder.h"

#include <array>

#include "gif/gif_types.h"

namespace cw {

namespace {

[[noreturn]] void Corrupt() { throw GIFException("Corrupt image data"); }

// The code stream with the sub-block framing taken out, read least significant bit first.
class TCodeReader {
 public:
  explicit TCodeReader(const std::vector<uint8_t>& coded) {
    size_t at = 1;
    while (at < coded.size() && coded[at] != 0) {
      const size_t length = coded[at];
      if (at + 1 + length > coded.size()) Corrupt();
      FBytes.insert(FBytes.end(), coded.begin() + static_cast<ptrdiff_t>(at + 1),
                    coded.begin() + static_cast<ptrdiff_t>(at + 1 + length));
      at += 1 + length;
    }
  }
  // False when the bits ran out before a whole code.
  bool Read(int width, int& code) {
    while (FBits < width) {
      if (FNext >= FBytes.size()) return false;
      FBucket |= static_cast<uint32_t>(FBytes[FNext++]) << FBits;
      FBits += 8;
    }
    code = static_cast<int>(FBucket & ((1u << width) - 1));
    FBucket >>= width;
    FBits -= width;
    return true;
  }

 private:
  std::vector<uint8_t> FBytes;
  size_t FNext = 0;
  uint32_t FBucket = 0;
  int FBits = 0;
};

}  // namespace

std::vector<uint8_t> DecodeImageData(const std::vector<uint8_t>& coded, size_t pixels) {
  if (coded.empty()) Corrupt();
  const int minimumCodeSize = coded[0];
  if (minimumCodeSize < 2 || minimumCodeSize > 11) Corrupt();
  const int clearCode = 1 << minimumCodeSize;
  const int eofCode = clearCode + 1;

  // Each string is its prefix code plus one last index; First is its first index.
  std::array<uint16_t, 4096> prefix{};
  std::array<uint8_t, 4096> last{};
  std::array<uint8_t, 4096> first{};
  for (int c = 0; c < clearCode; ++c) last[c] = first[c] = static_cast<uint8_t>(c);
  std::array<uint8_t, 4096> stack{};

  std::vector<uint8_t> out;
  out.reserve(pixels);
  TCodeReader reader(coded);
  int width = minimumCodeSize + 1;
  int next = clearCode + 2;
  int previous = -1;
  int code;
  while (out.size() < pixels && reader.Read(width, code)) {
    if (code == clearCode) {
      width = minimumCodeSize + 1;
      next = clearCode + 2;
      previous = -1;
      continue;
    }
    if (code == eofCode) break;
    if (previous < 0) {
      if (code >= clearCode) Corrupt();
      out.push_back(static_cast<uint8_t>(code));
      previous = code;
      continue;
    }
    if (code > next || (code == next && next >= 4096)) Corrupt();
    // A code one past the table is the previous string plus its own first index.
    const int known = code == next ? previous : code;
    int depth = 0;
    if (code == next) stack[depth++] = first[previous];
    int c = known;
    for (; c >= clearCode; c = prefix[c]) stack[depth++] = last[c];
    stack[depth++] = static_cast<uint8_t>(c);
    while (depth > 0 && out.size() < pixels) out.push_back(stack[--depth]);
    if (next < 4096) {
      prefix[next] = static_cast<uint16_t>(previous);
      last[next] = first[known];
      first[next] = first[previous];
      ++next;
      if (next == (1 << width) && width < 12) ++width;
    }
    previous = code;
  }
  if (out.size() < pixels) Corrupt();
  return out;
}

}  // namespace cw
