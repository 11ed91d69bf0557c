#include "convert/gif_byte_layout.h"

namespace cw {

namespace {

constexpr uint8_t kExtension = 0x21;
constexpr uint8_t kImage = 0x2C;
constexpr uint8_t kTrailer = 0x3B;
constexpr uint8_t kGraphicControl = 0xF9;

int64_t ColourTableBytes(uint8_t packed) { return (packed & 0x80) ? 3 * (int64_t{2} << (packed & 7)) : 0; }

}  // namespace

std::optional<TGifByteLayout> GifByteLayout(const std::string& bytes) {
  const auto size = static_cast<int64_t>(bytes.size());
  const auto at = [&](int64_t i) { return static_cast<uint8_t>(bytes[static_cast<size_t>(i)]); };
  if (size < 13 || bytes.compare(0, 3, "GIF") != 0) return std::nullopt;
  // Skips a chain of data sub-blocks starting at `i`; the position after its terminator, or -1.
  const auto skipSubBlocks = [&](int64_t i) -> int64_t {
    while (i < size) {
      const uint8_t length = at(i);
      i += 1 + length;
      if (length == 0) return i;
    }
    return -1;
  };

  TGifByteLayout layout;
  int64_t i = 13 + ColourTableBytes(at(10));
  int64_t pictureStart = -1;  // where the picture being read began (its graphic control)
  while (i < size) {
    const uint8_t introducer = at(i);
    if (introducer == kTrailer) {
      layout.Fixed += 1;
      break;
    }
    const int64_t blockStart = i;
    if (introducer == kExtension) {
      if (i + 1 >= size) return std::nullopt;
      const bool control = at(i + 1) == kGraphicControl;
      i = skipSubBlocks(i + 2);
      if (i < 0) return std::nullopt;
      // A graphic control belongs to the picture after it; other extensions to the file.
      if (control) pictureStart = blockStart;
      else layout.Fixed += i - blockStart;
    } else if (introducer == kImage) {
      if (i + 10 >= size) return std::nullopt;
      i = skipSubBlocks(i + 10 + ColourTableBytes(at(i + 9)) + 1);
      if (i < 0) return std::nullopt;
      layout.Pictures.push_back(i - (pictureStart >= 0 ? pictureStart : blockStart));
      pictureStart = -1;
    } else {
      return std::nullopt;
    }
  }
  layout.Fixed += 13 + ColourTableBytes(at(10));
  return layout;
}

}  // namespace cw
