// Packed frames keep only their coded bytes (in memory, or spilled into a temporary
// file): the file must not change by a byte, the indices must come back exactly,
// and a change after packing must be written.
#include <gtest/gtest.h>

#include <functional>
#include <random>

#include "gif/gif_extensions.h"
#include "gif/gif_optimize_options.h"
#include "gif_writer_fixtures.h"

using namespace cw;
using namespace cw::test;

namespace {

// Smooth areas with noise and long runs, so that the coder fills its table and resets.
Bytes MixedIndices(int width, int height, int colors, uint32_t seed) {
  std::mt19937 random(seed);
  Bytes out(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const int band = (x / 16 + y / 9) % 3;
      const int value = band == 0 ? int(random() % colors) : band == 1 ? (x + 2 * y) % colors : colors - 1;
      out[static_cast<size_t>(y) * width + x] = static_cast<uint8_t>(value);
    }
  return out;
}

struct TShape {
  int width, height, colors;
};
const TShape kShapes[] = {{1, 1, 2}, {3, 2, 3}, {64, 48, 16}, {300, 200, 256}, {480, 270, 256}, {5, 300, 129}};

// Two images made alike; `change` runs on both, after the first has packed its
// frames (and moved their coded bytes into a temporary file, with `spill`).
void ExpectPackingChangesNothingOnce(const std::function<void(TGIFImage&)>& build,
                                     const std::function<void(TGIFImage&)>& change, const std::string& what,
                                     bool spill) {
  TGIFImage plain, packed;
  build(plain);
  build(packed);
  const auto file = std::make_shared<TSpillFile>();
  for (int i = 0; i < packed.Images().Count(); ++i) {
    packed.Images()[i]->Pack();
    ASSERT_TRUE(packed.Images()[i]->Packed() || packed.Images()[i]->Empty()) << what;
    if (spill) packed.Images()[i]->SpillPacked(file);
  }
  change(plain);
  change(packed);
  EXPECT_TRUE(Save(plain) == Save(packed)) << what;
  ASSERT_EQ(plain.Images().Count(), packed.Images().Count()) << what;
  for (int i = 0; i < plain.Images().Count(); ++i) {
    TGIFSubImage& a = *plain.Images()[i];
    TGIFSubImage& b = *packed.Images()[i];
    ASSERT_EQ(a.DataSize(), b.DataSize()) << what;
    EXPECT_TRUE(Bytes(a.Data(), a.Data() + a.DataSize()) == Bytes(b.Data(), b.Data() + b.DataSize()))
        << what << " frame " << i;
  }
}

void ExpectPackingChangesNothing(const std::function<void(TGIFImage&)>& build,
                                 const std::function<void(TGIFImage&)>& change, const std::string& what) {
  ExpectPackingChangesNothingOnce(build, change, what, false);
  ExpectPackingChangesNothingOnce(build, change, what + " (spilled)", true);
}

}  // namespace

TEST(GIFPackedFrames, WriteTheSameBytesAndGiveTheIndicesBack) {
  uint32_t seed = 7;
  for (TGIFCompression compression : {gcLZW, gcRLE})
    for (const TShape& s : kShapes) {
      const Bytes first = MixedIndices(s.width, s.height, s.colors, seed++);
      const Bytes second = MixedIndices(s.width, s.height, s.colors, seed++);
      const auto build = [&](TGIFImage& image) {
        image.SetCompression(compression);
        AddIndexedFrame(image, s.width, s.height, first, s.colors);
        AddIndexedFrame(image, s.width, s.height, second, s.colors);
      };
      // Reading the indices back before writing must leave the file as it was.
      const auto readBack = [](TGIFImage& image) { image.Images()[1]->Data(); };
      const std::string what = std::to_string(s.width) + "x" + std::to_string(s.height) + "/" +
                               std::to_string(s.colors) + (compression == gcLZW ? " LZW" : " RLE");
      ExpectPackingChangesNothing(
          build, [](TGIFImage&) {}, what);
      ExpectPackingChangesNothing(build, readBack, what + " read back");
    }
}

TEST(GIFPackedFrames, ChangesAfterPackingAreWritten) {
  const Bytes indices = MixedIndices(40, 30, 128, 3);
  const auto build = [&](TGIFImage& image) {
    AddIndexedFrame(image, 40, 30, indices, 128);
    AddIndexedFrame(image, 40, 30, indices, 128);
  };
  const std::pair<const char*, std::function<void(TGIFImage&)>> kChanges[] = {
      // 129 entries: the data is coded with one bit more.
      {"table grown", [](TGIFImage& image) { image.Images()[0]->ColorMap().Add(MakeColor(1, 2, 3)); }},
      {"pixel written", [](TGIFImage& image) { *image.Images()[1]->Pixels(39, 29) = 5; }},
      {"interlaced", [](TGIFImage& image) { image.Images()[0]->SetInterlaced(true); }},
      {"RLE coder", [](TGIFImage& image) { image.SetCompression(gcRLE); }},
      {"resized", [](TGIFImage& image) { image.Images()[1]->SetWidth(20); }},
      // The second frame repeats the first: merged, cropped away, its delay moved.
      {"optimised", [](TGIFImage& image) { image.Optimize(ooAll, rmNone, dmNearest, 8); }},
      {"one global table",
       [](TGIFImage& image) {
         image.Optimize(ooAll, rmNone, dmNearest, 8);
         image.OptimizeColorMap();
       }},
  };
  for (const auto& [what, change] : kChanges) ExpectPackingChangesNothing(build, change, what);
}

TEST(GIFPackedFrames, AnIndexOutsideTheTableStillFailsWhenWritten) {
  TGIFImage image;
  AddIndexedFrame(image, 4, 4, Bytes(16, 9), 4);
  image.Images()[0]->Pack();
  EXPECT_FALSE(image.Images()[0]->Packed());
  EXPECT_EQ(ErrorOf([&] { Save(image); }), "Color not in color table");
}

// Frames held coded through the whole optimisation give the same file, and every
// step leaves them coded: a moving block over a still picture (merged and cropped),
// one frame repeating its predecessor (dropped), tables of different sizes.
TEST(GIFPackedFrames, FramesHeldCodedThroughTheOptimisation) {
  const Bytes still = MixedIndices(64, 48, 200, 11);
  const auto build = [&](TGIFImage& image) {
    for (int k = 0; k < 5; ++k) {
      Bytes indices = still;
      const int shown = k == 3 ? 2 : k;
      for (int y = 10; y < 18; ++y)
        for (int x = 8 * shown; x < 8 * shown + 10; ++x)
          indices[static_cast<size_t>(y) * 64 + x] = uint8_t(shown % 2 + 3);
      if (k == 4) {  // changed corners: nothing of the last frame is cut away
        indices.front() = uint8_t((indices.front() + 1) % 200);
        indices.back() = uint8_t((indices.back() + 1) % 200);
      }
      TGIFSubImage& frame = AddIndexedFrame(image, 64, 48, indices, k == 4 ? 230 : 200);
      auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
      control->SetDelay(10);
      frame.Extensions().Add(std::move(control));
    }
  };
  const std::pair<const char*, std::function<void(TGIFImage&)>> kSteps[] = {
      {"optimised", [](TGIFImage& image) { image.Optimize(ooAll, rmNone, dmNearest, 8); }},
      {"one global table",
       [](TGIFImage& image) {
         image.Optimize(ooAll, rmNone, dmNearest, 8);
         image.OptimizeColorMap();
       }},
      {"cropped and merged only",
       [](TGIFImage& image) {
         image.Optimize(OptimizeOptionBit(ooCrop) | OptimizeOptionBit(ooMerge), rmNone, dmNearest, 8);
       }},
  };
  for (const auto& [what, step] : kSteps) {
    TGIFImage plain, held;
    build(plain);
    build(held);
    held.SetFramesHeldCoded(true);
    for (const auto& frame : held.Images()) frame->Pack();
    step(plain);
    step(held);
    ASSERT_LT(held.Images().Count(), 5) << what << ": the repeated frame is gone";
    for (int i = 0; i < held.Images().Count(); ++i)
      EXPECT_TRUE(held.Images()[i]->Packed() || held.Images()[i]->Empty()) << what << " frame " << i;
    EXPECT_LT(held.Images()[1]->Width(), 64) << what << ": cropped";
    EXPECT_EQ(held.Images()[held.Images().Count() - 1]->Width(), 64) << what << ": not cut";
    EXPECT_TRUE(Save(plain) == Save(held)) << what;
  }
}

// The clean-up looks at every transparent frame for its transparent index; frames
// coded beforehand stay coded (a long animation must not end up held decoded), and
// the look still sees which frames use the index.
TEST(GIFPackedFrames, TheCleanUpLeavesCodedFramesCoded) {
  const Bytes indices = MixedIndices(48, 32, 100, 5);  // index 99 is used, 120 is not
  const auto build = [&](TGIFImage& image) {
    for (const int transparent : {99, 120}) {
      TGIFSubImage& frame = AddIndexedFrame(image, 48, 32, indices, 130);
      auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
      control->SetDelay(10);
      control->SetTransparentColorIndex(transparent);
      control->SetTransparent(true);
      frame.Extensions().Add(std::move(control));
    }
  };
  TGIFImage plain, coded;
  build(plain);
  build(coded);
  for (const auto& frame : coded.Images()) frame->Pack();
  for (TGIFImage* image : {&plain, &coded}) image->Optimize(OptimizeOptionBit(ooCleanup), rmNone, dmNearest, 8);
  EXPECT_TRUE(coded.Images()[0]->Packed());
  EXPECT_TRUE(coded.Images()[1]->Packed());
  EXPECT_TRUE(coded.Images()[0]->WrittenTransparent());
  EXPECT_FALSE(coded.Images()[1]->WrittenTransparent());
  EXPECT_TRUE(Save(plain) == Save(coded));
}
