// The LZW coder at small code sizes: byte for byte against a plain dictionary coder,
// and frames built to crowd the string tables: the hash table into the cells one
// probe order reaches, the scatter table across its end.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <queue>
#include <random>
#include <unordered_map>

#include "gif/gif_lzw.h"
#include "gif_writer_fixtures.h"

using namespace cw;
using namespace cw::test;

namespace {

constexpr size_t kHeaderSize = 13;

int BitsFor(int colors) {
  int bits = 1;
  while ((1 << bits) < colors) ++bits;
  return bits;
}

// The coded bytes of a frame by the GIF rules with an ordinary map as the string
// table: width grows after the code emitted while the next free code exceeds the
// width's largest code, the table resets when the next free code reaches 4095.
Bytes ReferenceCodes(const Bytes& pixels, int minCodeSize) {
  const int clear = 1 << minCodeSize, eof = clear + 1, initial = minCodeSize + 1;
  TCodePacker packer;
  int width = initial, maxCode = (1 << width) - 1, freeEntry = clear + 2;
  bool cleared = false;
  std::unordered_map<uint32_t, int> table;
  auto emit = [&](int code) {
    packer.Put(code, width);
    if (cleared) {
      width = initial;
      maxCode = (1 << width) - 1;
      cleared = false;
    } else if (freeEntry > maxCode) {
      ++width;
      maxCode = width == 12 ? 4096 : (1 << width) - 1;
    }
  };
  auto reset = [&] {
    cleared = true;
    emit(clear);
    table.clear();
    freeEntry = clear + 2;
  };
  reset();
  int prefix = pixels[0];
  for (size_t i = 1; i < pixels.size(); ++i) {
    const uint32_t key = (uint32_t(prefix) << 8) | pixels[i];
    if (auto found = table.find(key); found != table.end()) {
      prefix = found->second;
      continue;
    }
    emit(prefix);
    prefix = pixels[i];
    if (freeEntry >= 4095) reset();
    else table[key] = freeEntry++;
  }
  emit(prefix);
  packer.Put(eof, width);
  return packer.Finish();
}

Bytes WriteOneFrame(const Bytes& pixels, int width, int colors) {
  TGIFImage image;
  AddIndexedFrame(image, width, int(pixels.size()) / width, pixels, colors);
  return Save(image);
}

Bytes DecodedPixels(const Bytes& file) {
  TDecodedGif gif(file);
  if (!gif.Ok()) return {};
  const SavedImage& frame = gif.Gif->SavedImages[0];
  return Bytes(frame.RasterBits, frame.RasterBits + frame.ImageDesc.Width * frame.ImageDesc.Height);
}

// Cells reached from a start index when each probe step is taken anew from the
// current index (i -> i - (8009 - i), that is 2i mod 8009): 0 and the powers of 2,
// 4004 cells, half the table.
std::vector<bool> DoublingHalf() {
  std::vector<bool> half(THashTable::HashSize, false);
  half[0] = true;
  for (int x = 1, n = 0; n < 4004; ++n, x = 2 * x % THashTable::HashSize) half[x] = true;
  return half;
}

// Pixels whose every new string table key (prefix code, index) is one `crowded`
// accepts: after each new string the coder holds the last index as a one-pixel
// string; walk the strings already known from there (breadth first) to one with a
// free extension that is accepted. Stops when the table is about to reset; answers
// the keys so placed in `placed`.
Bytes CrowdKeys(int colors, const std::function<bool(int, int)>& crowded, int& placed) {
  const int baseCode = (1 << std::max(2, BitsFor(colors))) + 2;
  std::map<uint32_t, int> table;                                 // key -> code
  std::vector<std::vector<std::pair<int, int>>> children(4096);  // code -> (index, child code)
  int freeEntry = baseCode;
  Bytes pixels{0};
  int prefix = 0;
  placed = 0;
  while (freeEntry < 4095) {
    // Breadth first from the string held, remembering the indices of the way.
    std::map<int, std::pair<int, int>> cameFrom;  // code -> (parent code, index)
    std::queue<int> open;
    open.push(prefix);
    cameFrom[prefix] = {-1, -1};
    int node = -1, extension = -1;
    while (!open.empty() && node < 0) {
      const int code = open.front();
      open.pop();
      for (int k = 0; k < colors; ++k) {
        const uint32_t key = (uint32_t(code) << 8) | uint32_t(k);
        if (!table.count(key) && crowded(code, k)) {
          node = code;
          extension = k;
          break;
        }
      }
      for (auto [k, child] : children[code])
        if (!cameFrom.count(child)) {
          cameFrom[child] = {code, k};
          open.push(child);
        }
    }
    if (node < 0) break;
    Bytes way;
    for (int code = node; cameFrom[code].first >= 0; code = cameFrom[code].first)
      way.push_back(uint8_t(cameFrom[code].second));
    pixels.insert(pixels.end(), way.rbegin(), way.rend());
    pixels.push_back(uint8_t(extension));
    const uint32_t key = (uint32_t(node) << 8) | uint32_t(extension);
    table[key] = freeEntry;
    children[node].push_back({extension, freeEntry});
    ++freeEntry;
    ++placed;
    prefix = extension;
  }
  return pixels;
}

}  // namespace

TEST(LZWCoder, CodesMatchAPlainDictionaryCoderAtEveryCodeSize) {
  // Low-entropy data long enough for several table resets at every size.
  struct Case {
    int colors, minCodeSize;
  };
  for (const Case c : {Case{2, 2}, Case{4, 2}, Case{8, 3}, Case{16, 4}, Case{32, 5}, Case{256, 8}}) {
    std::mt19937 random(c.colors);
    Bytes pixels(64 * 1024);
    for (size_t i = 0; i < pixels.size(); ++i)
      pixels[i] = random() % 4 == 0 ? uint8_t(random() % c.colors) : uint8_t(i % 3 % c.colors);
    const Bytes file = WriteOneFrame(pixels, 256, c.colors);
    const TImageData data = ReadImageData(file, kHeaderSize + 10 + 3 * (size_t(1) << BitsFor(c.colors)));
    EXPECT_EQ(data.MinCodeSize, c.minCodeSize) << c.colors;
    EXPECT_EQ(data.Codes, ReferenceCodes(pixels, c.minCodeSize)) << c.colors;
    EXPECT_EQ(DecodedPixels(file), pixels) << c.colors;
  }
}

TEST(LZWCoder, FrameCrowdingHalfTheStringTableIsStillCoded) {
  for (int colors : {8, 16, 32, 64}) {
    int placed = 0;
    const std::vector<bool> half = DoublingHalf();
    Bytes pixels = CrowdKeys(
        colors,
        [&](int prefix, int index) { return half[THashTable::StartIndex((uint32_t(prefix) << 8) | uint32_t(index))]; },
        placed);
    ASSERT_GT(placed, 4004) << colors;  // more keys than the half has cells
    const int width = 256;
    while (pixels.size() % width) pixels.push_back(0);
    const Bytes file = WriteOneFrame(pixels, width, colors);
    EXPECT_EQ(DecodedPixels(file), pixels) << colors;
    EXPECT_EQ(ReadImageData(file, kHeaderSize + 10 + 3 * size_t(colors)).Codes, ReferenceCodes(pixels, BitsFor(colors)))
        << colors;
  }
}

// Large frames use the scatter table: keys whose first places all lie within 512
// of its end pile up into one run of places that wraps round to its start (up to
// 16 colours never share places: 256 colours).
TEST(LZWCoder, FrameCrowdingTheScatterTableAcrossItsEndIsStillCoded) {
  for (int colors : {256}) {
    int placed = 0;
    const auto nearTheEnd = [](int prefix, int index) {
      const uint32_t slot = TScatterTable::StartSlot(prefix, uint8_t(index));
      return slot >= TScatterTable::Mask - 511 || slot < 512;
    };
    Bytes pixels = CrowdKeys(colors, nearTheEnd, placed);
    ASSERT_GT(placed, 3000) << colors;  // a run of places three times the window
    const int width = 256;
    while (pixels.size() < 65536 || pixels.size() % width) pixels.push_back(uint8_t(pixels.size() % colors));
    const Bytes file = WriteOneFrame(pixels, width, colors);
    EXPECT_EQ(DecodedPixels(file), pixels) << colors;
    EXPECT_EQ(ReadImageData(file, kHeaderSize + 10 + 3 * size_t(colors)).Codes, ReferenceCodes(pixels, BitsFor(colors)))
        << colors;
  }
}
