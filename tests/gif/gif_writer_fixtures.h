// Shared helpers of the GIF model and writer tests: frames built from index data,
// the written bytes, and giflib as the independent decoder.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "gif/gif_image.h"

namespace cw::test {

using Bytes = std::vector<uint8_t>;

// A table of `count` distinct colours.
inline TColor TableColor(int i) { return MakeColor(uint8_t(i), uint8_t(255 - i), uint8_t(i * 7 + 3)); }

// Appends a frame with the given indices and, when `colors` > 0, a local table of that many entries.
inline TGIFSubImage& AddIndexedFrame(TGIFImage& image, int width, int height, const Bytes& indices, int colors,
                                     bool interlaced = false, int left = 0, int top = 0) {
  auto frame = std::make_unique<TGIFSubImage>(&image);
  frame->SetBoundsRect(TGIFRect{left, top, left + width - 1, top + height - 1});
  if (!indices.empty()) std::memcpy(frame->Data(), indices.data(), indices.size());
  for (int i = 0; i < colors; ++i) frame->ColorMap().Add(TableColor(i));
  frame->SetInterlaced(interlaced);
  TGIFSubImage& result = *frame;
  image.Add(std::move(frame));
  return result;
}

inline Bytes Save(TGIFImage& image) {
  std::ostringstream out;
  image.SaveToStream(out);
  const std::string s = out.str();
  return Bytes(s.begin(), s.end());
}

inline Bytes Concat(std::initializer_list<Bytes> parts) {
  Bytes all;
  for (const Bytes& p : parts) all.insert(all.end(), p.begin(), p.end());
  return all;
}
inline Bytes Text(const std::string& s) { return Bytes(s.begin(), s.end()); }

// The file decoded by giflib from memory.
struct TDecodedGif {
  explicit TDecodedGif(const Bytes& file) : FFile(file) {
    int error = 0;
    Gif = DGifOpen(this, &TDecodedGif::Read, &error);
    if (!Gif) {
      Error = error;
      return;
    }
    if (DGifSlurp(Gif) != GIF_OK) Error = Gif->Error;
  }
  ~TDecodedGif() {
    if (Gif) {
      int error = 0;
      DGifCloseFile(Gif, &error);
    }
  }
  TDecodedGif(const TDecodedGif&) = delete;
  TDecodedGif& operator=(const TDecodedGif&) = delete;

  bool Ok() const { return Gif && Error == 0; }

  GifFileType* Gif = nullptr;
  int Error = 0;

 private:
  static int Read(GifFileType* gif, GifByteType* buffer, int count) {
    auto* self = static_cast<TDecodedGif*>(gif->UserData);
    const size_t n = std::min<size_t>(static_cast<size_t>(count), self->FFile.size() - self->FPos);
    std::memcpy(buffer, self->FFile.data() + self->FPos, n);
    self->FPos += n;
    return static_cast<int>(n);
  }
  Bytes FFile;
  size_t FPos = 0;
};

// Codes of `width` bits packed least significant bit first, as the image data holds them.
struct TCodePacker {
  Bytes Out;
  uint32_t Bucket = 0;
  int Bits = 0;
  void Put(int code, int width) {
    Bucket |= static_cast<uint32_t>(code) << Bits;
    Bits += width;
    while (Bits >= 8) {
      Out.push_back(static_cast<uint8_t>(Bucket));
      Bucket >>= 8;
      Bits -= 8;
    }
  }
  Bytes Finish() {
    if (Bits > 0) Out.push_back(static_cast<uint8_t>(Bucket));
    Bits = 0;
    return Out;
  }
};

// The coded bytes of one frame's image data, with the sub-block lengths it came in.
struct TImageData {
  int MinCodeSize = 0;
  Bytes Codes;
  std::vector<int> BlockLengths;
  size_t End = 0;  // offset just past the terminator
};

inline TImageData ReadImageData(const Bytes& file, size_t offset) {
  TImageData data;
  data.MinCodeSize = file.at(offset++);
  for (;;) {
    const int length = file.at(offset++);
    if (length == 0) break;
    data.BlockLengths.push_back(length);
    data.Codes.insert(data.Codes.end(), file.begin() + offset, file.begin() + offset + length);
    offset += length;
  }
  data.End = offset;
  return data;
}

// Bytes with all consecutive pairs distinct, so LZW never finds a string longer than
// one index. Block d (odd) walks 0, d, 2d, ... through all 256 values: each pair
// differs by d, and the step into the next block (-d -> 0) is the one pair of
// difference d the block itself does not use. Up to 32768 bytes.
// The message of the GIFException `action` raises, or "" when it raises none.
inline std::string ErrorOf(const std::function<void()>& action) {
  try {
    action();
  } catch (const GIFException& e) {
    return e.what();
  }
  return "";
}

inline Bytes DistinctPairs(size_t length) {
  Bytes out;
  for (int d = 1; out.size() < length; d += 2)
    for (int i = 0; i < 256 && out.size() < length; ++i) out.push_back(static_cast<uint8_t>(i * d));
  return out;
}

}  // namespace cw::test
