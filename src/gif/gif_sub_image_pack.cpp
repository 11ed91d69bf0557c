// Packed frames: the indices kept as the coded bytes they are written with.
#include <streambuf>

#include "gif/gif_encoder.h"
#include "gif/gif_image.h"
#include "gif/gif_lzw_decoder.h"
#include "gif/gif_sub_image.h"

namespace cw {

namespace {
// An output stream buffer appending to a byte vector.
class TByteSink : public std::streambuf {
 public:
  explicit TByteSink(std::vector<uint8_t>& bytes) : FBytes(bytes) {}

 protected:
  // With no put area set, every character arrives here; returning not_eof(c) reports success.
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) FBytes.push_back(static_cast<uint8_t>(c));
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    FBytes.insert(FBytes.end(), reinterpret_cast<const uint8_t*>(s), reinterpret_cast<const uint8_t*>(s) + n);
    return n;
  }

 private:
  std::vector<uint8_t>& FBytes;
};
}  // namespace

// With a local table in use, its bits and entry count apply. Otherwise the image's bits apply and
// every index below 1 << bits is valid: 5 global bits give maxColor 32.
void TGIFSubImage::CodingParameters(int& bitsPerPixel, int& maxColor) const {
  const bool local = FColorMap.Count() > 0;
  const TGIFImage* image = Image();
  bitsPerPixel = local ? FColorMap.BitsPerPixel() : (image ? image->BitsPerPixel() : 0);
  maxColor = local ? FColorMap.Count() : 1 << bitsPerPixel;
}

TGIFCompression TGIFSubImage::CodingCompression() const { return Image() ? Image()->Compression() : gcLZW; }

void TGIFSubImage::Pack() {
  if (FCoded || Empty() || Interlaced()) return;
  TCodedData coded;
  CodingParameters(coded.BitsPerPixel, coded.MaxColor);
  coded.Compression = CodingCompression();
  TByteSink sink(coded.Bytes);
  std::ostream stream(&sink);
  try {
    CreateEncoder(coded.Compression)
        ->Compress(stream, coded.BitsPerPixel, coded.MaxColor, FData.data(), false, Height(), Width());
  } catch (const GIFException&) {
    return;
  }
  coded.Bytes.shrink_to_fit();
  FCoded = std::move(coded);
  // Swapping with an empty vector releases the capacity, which clear() would keep.
  std::vector<uint8_t>().swap(FData);
  FreeBitmap();
}

bool TGIFSubImage::ReadIndices(const std::function<bool(uint8_t* indices, int count)>& read) {
  // The coded bytes are copied before Data() unpacks and resets FCoded, so an unchanged frame can
  // return to them without coding again.
  std::optional<TCodedData> kept = FCoded;
  const bool changed = read(Data(), DataSize());
  if (!changed && kept) {
    FCoded = std::move(kept);
    std::vector<uint8_t>().swap(FData);
  }
  return changed;
}

std::vector<uint8_t> TGIFSubImage::TCodedData::Load() const {
  if (!File) return Bytes;
  std::vector<uint8_t> bytes(Size);
  File->Read(Offset, bytes.data(), Size);
  return bytes;
}

void TGIFSubImage::SpillPacked(const std::shared_ptr<TSpillFile>& file) {
  if (!FCoded || FCoded->File) return;
  // Spilling happens once, because a frame already in a file returns early; the offset from Append
  // and the byte count are all that Load needs.
  FCoded->Offset = file->Append(FCoded->Bytes.data(), FCoded->Bytes.size());
  FCoded->Size = FCoded->Bytes.size();
  FCoded->File = file;
  std::vector<uint8_t>().swap(FCoded->Bytes);
}

void TGIFSubImage::Unpack() const {
  if (!FCoded) return;
  // Decoding resets FCoded, so WriteCodedData then finds nothing and the indices are coded anew
  // when the frame is written.
  FData = DecodeImageData(FCoded->File ? FCoded->Load() : FCoded->Bytes, static_cast<size_t>(Width()) * Height());
  FCoded.reset();
}

bool TGIFSubImage::WriteCodedData(std::ostream& stream, int bitsPerPixel, int maxColor) const {
  // The bytes are reused only when the bits, index count and compression given for this write
  // match those at packing; a local table grown from 16 to 17 entries forces coding again.
  if (!FCoded || FCoded->BitsPerPixel != bitsPerPixel || FCoded->MaxColor != maxColor ||
      FCoded->Compression != CodingCompression() || Interlaced())
    return false;
  if (FCoded->File) {
    const std::vector<uint8_t> bytes = FCoded->Load();
    WriteBytes(stream, bytes.data(), bytes.size());
  } else {
    WriteBytes(stream, FCoded->Bytes.data(), FCoded->Bytes.size());
  }
  return true;
}

}  // namespace cw
