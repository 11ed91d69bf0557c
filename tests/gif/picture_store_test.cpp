// The clip encoder's picture store: pictures beyond its memory limit wait in a
// temporary file and come back exactly, also two at a time as the encoder reads
// a picture with the one before it.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "gif/gif_picture_store.h"

namespace cw::test {
namespace {

std::vector<uint8_t> PictureBytes(size_t number, size_t size) {
  std::vector<uint8_t> bytes(size);
  for (size_t i = 0; i < size; ++i) bytes[i] = static_cast<uint8_t>(i * 31 + number * 7 + (i >> 9));
  return bytes;
}

struct TStoreCase {
  const char* Name;
  size_t PictureSize;  // odd sizes too: pictures are RGB of any width
  size_t MemoryLimit;
};
// ctest lists a case by its name, not by its bytes.
void PrintTo(const TStoreCase& c, std::ostream* out) { *out << c.Name; }


class PictureStore : public ::testing::TestWithParam<TStoreCase> {};

TEST_P(PictureStore, PicturesComeBackExactlyInMemoryAndFromTheFile) {
  const TStoreCase c = GetParam();
  TPictureStore store(c.MemoryLimit);
  constexpr size_t kPictures = 12;
  for (int round = 0; round < 2; ++round) {  // Clear makes the store as new
    for (size_t k = 0; k < kPictures; ++k) {
      const std::vector<uint8_t> bytes = PictureBytes(k + round, c.PictureSize);
      std::memcpy(store.Room(c.PictureSize), bytes.data(), c.PictureSize);
      EXPECT_EQ(store.Keep(), k);
    }
    ASSERT_EQ(store.Count(), kPictures);
    for (size_t k = 1; k < kPictures; ++k) {
      const uint8_t* before = store.Picture(k - 1);
      const uint8_t* now = store.Picture(k);
      EXPECT_EQ(std::memcmp(before, PictureBytes(k - 1 + round, c.PictureSize).data(), c.PictureSize), 0) << k;
      EXPECT_EQ(std::memcmp(now, PictureBytes(k + round, c.PictureSize).data(), c.PictureSize), 0) << k;
    }
    // Out of order, as a sample of the stretch reads them.
    for (size_t k : {9u, 2u, 11u, 0u, 5u})
      EXPECT_EQ(std::memcmp(store.Picture(k), PictureBytes(k + round, c.PictureSize).data(), c.PictureSize), 0) << k;
    store.Clear();
  }
}

INSTANTIATE_TEST_SUITE_P(Cases, PictureStore,
                         ::testing::Values(TStoreCase{"AllInMemory", 3 * 61 * 37, size_t{64} << 20},
                                           TStoreCase{"MostInTheFile", 3 * 61 * 37, 1},
                                           TStoreCase{"LargePicturesInTheFile", 3 * 1281 * 721, 1}),
                         [](const auto& info) { return std::string(info.param.Name); });

}  // namespace
}  // namespace cw::test
