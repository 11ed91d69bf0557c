// Optimising must not change what a viewer shows. Generated animations (frames on
// local or global tables, sub-rectangles, transparency, every disposal, long delays)
// are written before and after Optimize + OptimizeColorMap, decoded by giflib and
// played by a small compositor; the pictures shown over time must be identical.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>

#include "gif/gif_parallel.h"
#include "gif_optimize_fixtures.h"
#include "gif_play.h"

using namespace cw;
using namespace cw::test;

namespace {

using TUnappended = std::vector<std::unique_ptr<TGIFGraphicControlExtension>>;

// A random animation; at most 40 + 1 distinct colours, so one table holds them all.
// Some frames get a graphic control block that is created but never appended (the
// model allows it; the file then has none): `unappended` keeps those alive.
void Generate(TGIFImage& image, uint32_t seed, TUnappended& unappended) {
  std::mt19937 random(seed);
  const auto chance = [&](int percent) { return static_cast<int>(random() % 100) < percent; };
  const auto between = [&](int low, int high) { return low + static_cast<int>(random() % (high - low + 1)); };

  Colors pool;
  for (int i = 0; i < 40; ++i) pool.push_back(random() & 0xFFFFFF);
  pool[0] = kBlack;  // black as a shown colour next to the transparent black entries
  const int width = between(2, 12), height = between(2, 10);
  Colors global;
  if (chance(50))
    for (int i = 0; i < between(1, 12); ++i) global.push_back(pool[random() % pool.size()]);
  for (TColor c : global) image.GlobalColorMap().Add(c);

  // Roughly what the screen shows before each frame, so that frames repeat it.
  std::vector<TColor> previous(static_cast<size_t>(width) * height, kBackground);
  const int frames = between(2, 7);
  for (int f = 0; f < frames; ++f) {
    int left = 0, top = 0, w = width, h = height;
    if (f > 0 && chance(40)) {
      left = between(0, width - 1), top = between(0, height - 1);
      w = between(1, width - left), h = between(1, height - top);
    }
    const bool onGlobal = !global.empty() && chance(35);
    const int similarity = chance(30) ? 100 : between(50, 95);
    const std::vector<TColor> underneath = previous;
    Colors pixels;
    for (int y = top; y < top + h; ++y)
      for (int x = left; x < left + w; ++x) {
        const TColor below = previous[static_cast<size_t>(y) * width + x];
        TColor c = below != kBackground && chance(similarity) ? below : pool[random() % pool.size()];
        if (onGlobal && std::find(global.begin(), global.end(), c) == global.end())
          c = global[random() % global.size()];
        pixels.push_back(c);
        previous[static_cast<size_t>(y) * width + x] = c;
      }

    Colors table;
    if (!onGlobal) {
      for (TColor c : pixels)
        if (std::find(table.begin(), table.end(), c) == table.end()) table.push_back(c);
      std::shuffle(table.begin(), table.end(), random);
      const int size = chance(15) ? 256 : static_cast<int>(table.size()) + between(0, 3);  // full tables never merge
      while (static_cast<int>(table.size()) < size - 1) table.push_back(pool[random() % pool.size()]);
    }
    const Colors& lookup = onGlobal ? global : table;
    Bytes indices;
    for (TColor c : pixels)
      indices.push_back(static_cast<uint8_t>(std::find(lookup.begin(), lookup.end(), c) - lookup.begin()));
    // Transparency through an extra entry; sometimes flagged while no pixel uses it.
    const bool transparent =
        (onGlobal ? image.GlobalColorMap().Count() : static_cast<int>(table.size())) < 256 && chance(30);
    int transparentIndex = -1;
    if (transparent) {
      transparentIndex = onGlobal ? image.GlobalColorMap().Add(kBlack) : static_cast<int>(table.size());
      if (!onGlobal) table.push_back(pool[random() % pool.size()]);
      const int share = chance(30) ? 0 : chance(20) ? 100 : between(10, 60);
      for (auto& index : indices)
        if (chance(share)) index = static_cast<uint8_t>(transparentIndex);
    } else if (!onGlobal && static_cast<int>(table.size()) < 256 && chance(50)) {
      table.push_back(pool[random() % pool.size()]);
    }
    // A transparent pixel shows what was below, which later frames are built on.
    TGIFSubImage& frame = AddFrame(image, w, h, indices, onGlobal ? Colors{} : table, left, top);
    if (f == 0) AddLoop(frame);
    static const int kDelays[] = {0, 3, 10, 30000, 65535};
    const TDisposalMethod disposal = f == 0 || chance(60) ? dmNone : static_cast<TDisposalMethod>(between(1, 3));
    if (f > 0 && chance(12)) {
      auto control = std::make_unique<TGIFGraphicControlExtension>(&frame);
      control->SetDelay(kDelays[random() % 5]);
      control->SetDisposal(disposal);
      if (transparent) {
        control->SetTransparent(true);
        control->SetTransparentColorIndex(transparentIndex);
      }
      unappended.push_back(std::move(control));
      previous.assign(previous.size(), kBackground);  // what the file shows differs from the plan
      continue;
    }
    AddControl(frame, kDelays[random() % 5], disposal);
    if (transparent) MakeTransparent(frame, transparentIndex);
    if (disposal == dmPrevious) previous = underneath;
    if (disposal == dmBackground)
      for (int y = top; y < top + h; ++y)
        std::fill_n(previous.begin() + static_cast<ptrdiff_t>(y) * width + left, w, kBackground);
  }
}

}  // namespace

TEST(GIFOptimizeProperty, OptimisedFilesShowTheSamePicturesForTheSameTime) {
  int merged = 0, dropped = 0;
  for (uint32_t seed = 1; seed <= 400; ++seed) {
    for (TGIFOptimizeOptions options : {TGIFOptimizeOptions{ooAll}, TGIFOptimizeOptions{23}}) {
      TGIFImage image;
      TUnappended unappended;  // released before the image
      Generate(image, seed, unappended);
      const int framesBefore = image.Images().Count();
      bool loopsBefore = false, loopsAfter = false;
      const std::vector<TShown> before = Play(Save(image), &loopsBefore);

      image.Optimize(options, rmNone, dmNearest, 8);
      if (options == ooAll) image.OptimizeColorMap();
      const std::vector<TShown> after = Play(Save(image), &loopsAfter);
      ASSERT_FALSE(before.empty()) << "giflib could not read the file, seed " << seed;

      ASSERT_EQ(after, before) << "seed " << seed << " options " << options;
      if (image.Images().Count() > 1) {
        EXPECT_TRUE(loopsAfter) << "seed " << seed;
      }
      if (options == ooAll) {
        ASSERT_LE(image.GlobalColorMap().Count(), 256);
        for (const auto& frame : image.Images()) EXPECT_EQ(frame->ColorMap().Count(), 0);
      }
      dropped += framesBefore - image.Images().Count();
      for (const auto& frame : image.Images()) merged += frame->Transparent();
    }
  }
  // The generator must reach the interesting paths for the comparison to mean anything.
  EXPECT_GT(dropped, 50);
  EXPECT_GT(merged, 200);
}

// Frames are sorted, merged, cropped and counted on several threads; the file must be
// the one a single thread makes. Animations whose frames all have local tables are
// merged in several runs, each starting from a copy of the frame below it.
TEST(GIFOptimizeProperty, SeveralThreadsMakeTheFileOneThreadMakes) {
  const auto optimised = [](uint32_t seed, int workers, bool& allLocal) {
    TGIFImage image;
    TUnappended unappended;
    Generate(image, seed, unappended);
    allLocal = image.Images().Count() >= 3 && std::all_of(image.Images().begin(), image.Images().end(),
                                                          [](const auto& f) { return f->ColorMap().Count() > 0; });
    SetParallelWorkers(workers);
    image.Optimize(ooAll, rmNone, dmNearest, 8);
    image.OptimizeColorMap();
    SetParallelWorkers(0);
    return Save(image);
  };
  int split = 0;
  for (uint32_t seed = 1; seed <= 200; ++seed) {
    bool allLocal = false;
    const Bytes single = optimised(seed, 1, allLocal);
    for (int workers : {2, 3, 6})
      ASSERT_EQ(optimised(seed, workers, allLocal), single) << "seed " << seed << " workers " << workers;
    split += allLocal;
  }
  EXPECT_GT(split, 40);  // enough animations take the path of several runs
}
