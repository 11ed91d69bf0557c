// Optimize of the image: merge, crop, the hand-over of display time, cleanup of
// settings and extensions, progress and the reduction-method check.
#include <gtest/gtest.h>

#include "gif_optimize_fixtures.h"

using namespace cw;
using namespace cw::test;

namespace {

// Every optimiser step at once. The progress test shows this is the only option set whose running
// reports reach 100.
constexpr TGIFOptimizeOptions kAll = ooAll;
constexpr TGIFOptimizeOptions kBestQuality = 23;  // crop, merge, cleanup, reduce colours

// A 4 x 2 picture as indices into kColors, row by row: index 6 is column 2 of row 1, since 6 = 1 *
// 4 + 2.
const Bytes kPicture = {0, 1, 2, 1,  //
                        2, 1, 0, 0};
const Colors kColors = {kRed, kGreen, kBlue};
// kPicture read through kColors (0 red, 1 green, 2 blue): {0, 1, 2, 1, 2, 1, 0, 0} gives red,
// green, blue, green, blue, green, red, red.
const Colors kPictureColors = {kRed, kGreen, kBlue, kGreen, kBlue, kGreen, kRed, kRed};

// Fixes the reduction method, dithering and bit depth, so each test varies only the option bits.
void Optimize(TGIFImage& image, TGIFOptimizeOptions options) { image.Optimize(options, rmNone, dmNearest, 8); }

}  // namespace

TEST(GIFOptimize, MergeMakesRepeatedPixelsTransparentWithAnAppendedBlack) {
  TGIFImage image;
  AddFrame(image, 4, 2, kPicture, kColors);
  // Same colours at other indices count as equal; the last pixel really changes.
  TGIFSubImage& second = AddFrame(image, 4, 2, {3, 1, 2, 1, 2, 1, 3, 4}, {kWhite, kGreen, kBlue, kRed, kWhite});
  // A delay on the merged frame, so the test can check that merging leaves the timing alone.
  AddControl(second, 7);
  Optimize(image, OptimizeOptionBit(ooMerge));

  // The table had 5 of 256 entries, so there was room to append black as index 5. The first seven
  // pixels, red green blue green blue green red, repeat the first frame and take that index.
  EXPECT_EQ(ColorsOf(second.ColorMap()), (Colors{kWhite, kGreen, kBlue, kRed, kWhite, kBlack}));
  EXPECT_EQ(PixelsOf(second), (Bytes{5, 5, 5, 5, 5, 5, 5, 4}));
  ASSERT_TRUE(second.Transparent());
  EXPECT_EQ(second.GraphicControlExtension()->TransparentColorIndex(), 5);
  EXPECT_EQ(second.GraphicControlExtension()->Delay(), 7);
  // Transparency goes into the existing control block rather than a second one being added.
  EXPECT_EQ(second.Extensions().Count(), 1);
  EXPECT_EQ(PixelsOf(*image.Images()[0]), kPicture);
}

TEST(GIFOptimize, TwoIdenticalFramesCollapseIntoOneWithoutExtensions) {
  TGIFImage image;
  TGIFSubImage& first = AddFrame(image, 4, 2, kPicture, kColors);
  AddLoop(first);
  AddControl(first, 10);
  // A full repeat of the first frame with its own delay of 20, which must vanish along with the
  // frame.
  AddControl(AddFrame(image, 4, 2, kPicture, kColors), 20);
  Optimize(image, kAll);

  ASSERT_EQ(image.Images().Count(), 1);
  // The survivor is the first frame object itself, compared by address, not a copy.
  EXPECT_EQ(image.Images()[0], &first);
  EXPECT_EQ(first.Extensions().Count(), 0);  // one frame: neither looping nor timing matters
  EXPECT_EQ(PixelColors(first), kPictureColors);
  EXPECT_EQ(first.Width(), 4);
}

TEST(GIFOptimize, DroppedFrameHandsItsDelayToItsPredecessor) {
  TGIFImage image;
  TGIFSubImage& first = AddFrame(image, 4, 2, kPicture, kColors);
  AddLoop(first);
  AddControl(first, 10);
  AddControl(AddFrame(image, 4, 2, kPicture, kColors), 20);
  Bytes changed = kPicture;
  changed[6] = 1;  // one pixel at column 2, row 1
  TGIFSubImage& third = AddFrame(image, 4, 2, changed, kColors);
  AddControl(third, 30);
  Optimize(image, kAll);

  ASSERT_EQ(image.Images().Count(), 2);
  // 10 from the first frame plus 20 from the dropped identical second frame: 10 + 20 = 30.
  EXPECT_EQ(first.GraphicControlExtension()->Delay(), 30);
  EXPECT_EQ(first.Extensions().Count(), 2);  // the first frame keeps its looping block
  EXPECT_NE(dynamic_cast<TGIFAppExtNSLoop*>(first.Extensions()[0]), nullptr);
  // A single changed pixel crops to a 1 x 1 frame at its place.
  EXPECT_EQ(third.BoundsRect(), (TGIFRect{2, 1, 2, 1}));
  EXPECT_EQ(PixelColors(third), Colors{kGreen});
  EXPECT_EQ(third.GraphicControlExtension()->Delay(), 30);
  EXPECT_EQ(PixelColors(first), kPictureColors);
  // The image keeps its 4 x 2 screen even though the third frame shrank to 1 x 1.
  EXPECT_EQ(image.Width(), 4);
  EXPECT_EQ(image.Height(), 2);
}

TEST(GIFOptimize, FramesWithFullTablesAreNeverMerged) {
  Colors full;
  for (int i = 0; i < 256; ++i) full.push_back(TableColor(i));
  TGIFImage image;
  AddControl(AddFrame(image, 4, 2, kPicture, full), 10);
  TGIFSubImage& second = AddFrame(image, 4, 2, kPicture, full);
  AddControl(second, 10);
  Optimize(image, kBestQuality);

  ASSERT_EQ(image.Images().Count(), 2);
  EXPECT_FALSE(second.Transparent());
  EXPECT_EQ(second.ColorMap().Count(), 256);
  EXPECT_EQ(PixelsOf(second), kPicture);
  EXPECT_EQ(second.BoundsRect(), (TGIFRect{0, 0, 3, 1}));
}

TEST(GIFOptimize, MergeLooksPastFramesThatRestoreThePreviousPicture) {
  TGIFImage image;
  AddControl(AddFrame(image, 4, 2, kPicture, kColors), 10);
  // A white 2 x 1 patch at (1, 1) that its dmPrevious disposal removes again before the third
  // frame.
  TGIFSubImage& flash = AddFrame(image, 2, 1, {0, 0}, {kWhite}, 1, 1);
  AddControl(flash, 5, dmPrevious);
  TGIFSubImage& third = AddFrame(image, 4, 2, kPicture, kColors);
  AddControl(third, 20);
  Optimize(image, OptimizeOptionBit(ooMerge));

  ASSERT_TRUE(third.Transparent());
  // Index 3 is the black appended after red, green and blue. Every pixel repeats the first frame,
  // so all eight become transparent.
  EXPECT_EQ(PixelsOf(third), Bytes(8, 3));  // compared with the first frame, not the flash
}

TEST(GIFOptimize, MergeSkipsPixelsTransparentInEitherFrame) {
  TGIFImage image;
  TGIFSubImage& first = AddFrame(image, 4, 1, {0, 3, 1, 2}, {kRed, kGreen, kBlue, kWhite});
  MakeTransparent(first, 3);
  TGIFSubImage& second = AddFrame(image, 4, 1, {0, 0, 2, 1}, {kRed, kGreen, kBlue});
  MakeTransparent(second, 2);
  Optimize(image, OptimizeOptionBit(ooMerge));
  // Pixel 0 repeats, pixel 1 shows through the first frame, pixel 2 is already
  // transparent, pixel 3 differs.
  EXPECT_EQ(PixelsOf(second), (Bytes{2, 0, 2, 1}));
  // Index 2 was already transparent and is reused, so no black entry is appended.
  EXPECT_EQ(second.ColorMap().Count(), 3);
}

TEST(GIFOptimize, MergeNeverMergesWithAFrameThatClearsItsPicture) {
  for (TDisposalMethod disposal : {dmNone, dmNoDisposal, dmBackground, dmPrevious}) {
    TGIFImage image;
    AddControl(AddFrame(image, 4, 2, kPicture, kColors), 10, disposal);
    // The frame at (1, 1) shows green, red, red, which equals kPicture[5..7] = {1, 0, 0} below it.
    TGIFSubImage& second = AddFrame(image, 3, 1, {1, 0, 0}, kColors, 1, 1);  // repeats what is below
    Optimize(image, OptimizeOptionBit(ooMerge));
    // Only when the first frame's picture stays on screen may the second frame leave those pixels
    // to it.
    EXPECT_EQ(second.Transparent(), disposal == dmNone || disposal == dmNoDisposal) << disposal;
  }
}

// Frames on the global table take their transparent index from the table.
TEST(GIFOptimize, MergeOnTheGlobalTableReusesOrAppendsTheTransparentIndex) {
  TGIFImage image;
  for (TColor c : {kRed, kGreen, kBlue, kWhite}) image.GlobalColorMap().Add(c);
  // An empty colour list leaves the frame on the four-entry global table.
  AddFrame(image, 4, 1, {0, 1, 2, 0}, {});
  TGIFSubImage& second = AddFrame(image, 4, 1, {0, 1, 0, 3}, {});
  MakeTransparent(second, 3);
  TGIFSubImage& third = AddFrame(image, 4, 1, {0, 1, 2, 0}, {});
  TGIFSubImage& fourth = AddFrame(image, 4, 1, {0, 1, 1, 2}, {});
  Optimize(image, OptimizeOptionBit(ooMerge));

  // The fourth frame reuses the second frame's index 3, which it does not show.
  EXPECT_EQ(PixelsOf(fourth), (Bytes{3, 3, 1, 2}));
  EXPECT_EQ(fourth.GraphicControlExtension()->TransparentColorIndex(), 3);
  EXPECT_EQ(PixelsOf(second), (Bytes{3, 3, 0, 3}));
  // The third frame shows nothing with index 3 either; it repeats the picture
  // behind the second frame's transparent pixel only where the second frame shows it.
  EXPECT_EQ(PixelsOf(third), (Bytes{3, 3, 2, 0}));
  // None of the frames given index 3 draws white through it, so the global table stays at four
  // entries.
  EXPECT_EQ(image.GlobalColorMap().Count(), 4);
}

TEST(GIFOptimize, GlobalTransparentIndexIsNotReusedWhenTheFrameShowsIt) {
  TGIFImage image;
  for (TColor c : {kRed, kGreen, kBlue, kWhite}) image.GlobalColorMap().Add(c);
  TGIFSubImage& marked = AddFrame(image, 2, 1, {2, 2}, {});
  AddFrame(image, 4, 1, {0, 1, 2, 3}, {});
  TGIFSubImage& last = AddFrame(image, 4, 1, {0, 3, 3, 3}, {});
  MakeTransparent(marked, 3);
  Optimize(image, OptimizeOptionBit(ooMerge));

  // Index 3 is white in the last frame: a black entry is appended instead.
  EXPECT_EQ(ColorsOf(image.GlobalColorMap()), (Colors{kRed, kGreen, kBlue, kWhite, kBlack}));
  // Pixels 0 and 3 repeat the second frame's red and white. The two middle whites differ from
  // green and blue, so they keep index 3, and the transparent index must be the new entry 4.
  EXPECT_EQ(PixelsOf(last), (Bytes{4, 3, 3, 4}));
  EXPECT_EQ(last.GraphicControlExtension()->TransparentColorIndex(), 4);
}

TEST(GIFOptimize, CropKeepsTheBoxOfVisiblePixelsOrClearsTheFrame) {
  const struct {
    Bytes pixels;
    // Inclusive left, top, right, bottom in image coordinates.
    TGIFRect box;  // Empty() when right < left
    Bytes kept;
  } cases[] = {
      {{9, 9, 9, 9, 9, 1, 9, 9, 9, 9, 2, 9}, {2, 4, 3, 5}, {1, 9, 9, 2}},
      {{9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 1}, {4, 5, 4, 5}, {1}},
      {{1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 2}, {1, 3, 4, 5}, {1, 9, 9, 9, 9, 9, 9, 9, 9, 9, 9, 2}},
      {Bytes(12, 9), {0, 0, -1, -1}, {}},
  };
  for (const auto& c : cases) {
    TGIFImage image;
    // The frame sits at (1, 3). In the first case the visible pixels are local (1, 1) and (2, 2),
    // so the box is {1 + 1, 3 + 1, 1 + 2, 3 + 2} = {2, 4, 3, 5}.
    TGIFSubImage& frame = AddFrame(image, 4, 3, c.pixels, Colors(10, kRed), 1, 3);
    AddLoop(frame);
    MakeTransparent(frame, 9);
    frame.Crop();
    // A frame with no visible pixel is emptied completely: its pixels, its table and both of its
    // blocks go.
    if (c.kept.empty()) {
      EXPECT_TRUE(frame.Empty());
      EXPECT_EQ(frame.Extensions().Count(), 0);
      EXPECT_EQ(frame.ColorMap().Count(), 0);
    } else {
      EXPECT_EQ(frame.BoundsRect(), c.box);
      EXPECT_EQ(PixelsOf(frame), c.kept);
      // Cropping keeps both the looping block and the control block.
      EXPECT_EQ(frame.Extensions().Count(), 2);
    }
  }
}

TEST(GIFOptimize, CropLeavesOpaqueFramesAlone) {
  TGIFImage image;
  TGIFSubImage& frame = AddFrame(image, 4, 2, Bytes(8, 0), kColors);
  frame.Crop();
  // Without transparency every pixel counts as visible, so even a uniform frame keeps its bounds.
  EXPECT_EQ(frame.BoundsRect(), (TGIFRect{0, 0, 3, 1}));
}

// An invisible frame whose display time its predecessor cannot take over stays as one
// transparent pixel: dropping it would lose time or show the wrong picture for it.
TEST(GIFOptimize, InvisibleFrameStaysWhenItsPredecessorCannotTakeItsTime) {
  const struct {
    int firstDelay;
    TDisposalMethod firstDisposal;
    bool firstHasControl;
    bool dropped;
    // Overflow rule: the first frame takes the second's 25535 only if the sum stays within 65535.
    // So 40000 fits and 40001 or 65535 do not. A dmPrevious or dmBackground predecessor, or one
    // with no control block, also keeps the second frame.
    int expectedDelay;
  } cases[] = {
      {40000, dmNone, true, true, 65535},  // 40000 + 25535 fits exactly
      {40001, dmNone, true, false, 40001},   {65535, dmNoDisposal, true, false, 65535},
      {10, dmNoDisposal, true, true, 25545}, {10, dmPrevious, true, false, 10},
      {10, dmBackground, true, false, 10},   {0, dmNone, false, false, 0},
  };
  for (const auto& c : cases) {
    TGIFImage image;
    TGIFSubImage& first = AddFrame(image, 4, 2, kPicture, kColors);
    if (c.firstHasControl) AddControl(first, c.firstDelay, c.firstDisposal);
    TGIFSubImage& second = AddFrame(image, 4, 2, Bytes(8, 3), {kRed, kGreen, kBlue, kBlack}, 0, 0);
    AddControl(second, 25535);
    MakeTransparent(second, 3);
    Optimize(image, OptimizeOptionBit(ooCrop));

    const std::string label = std::to_string(c.firstDelay) + "/" + std::to_string(c.firstDisposal);
    ASSERT_EQ(image.Images().Count(), c.dropped ? 1 : 2) << label;
    if (c.firstHasControl) {
      EXPECT_EQ(first.GraphicControlExtension()->Delay(), c.expectedDelay) << label;
    }
    if (!c.dropped) {
      // A kept invisible frame shrinks to one transparent pixel at the origin but keeps its own
      // delay.
      EXPECT_EQ(second.BoundsRect(), (TGIFRect{0, 0, 0, 0})) << label;
      EXPECT_EQ(PixelsOf(second), Bytes{3}) << label;
      EXPECT_EQ(second.GraphicControlExtension()->Delay(), 25535) << label;
      // The file with the one-pixel frame must still decode.
      EXPECT_TRUE(TDecodedGif(Save(image)).Ok()) << label;
    }
  }
}

TEST(GIFOptimize, InvisibleFirstFrameKeepsItsLoopingBlock) {
  TGIFImage image;
  TGIFSubImage& first = AddFrame(image, 2, 1, {1, 1}, {kRed, kBlack});
  AddLoop(first);
  AddControl(first, 10);
  MakeTransparent(first, 1);
  AddControl(AddFrame(image, 2, 1, {0, 0}, {kRed}), 10);
  Optimize(image, kAll);
  ASSERT_EQ(image.Images().Count(), 2);
  EXPECT_EQ(first.Extensions().Count(), 2);
  // There is no earlier frame to take its 10, so the invisible first frame stays. It shrinks to 1
  // pixel wide and keeps both of its blocks.
  EXPECT_EQ(first.Width(), 1);
}

TEST(GIFOptimize, BackgroundDisposedFramesAreNotCropped) {
  TGIFImage image;
  AddControl(AddFrame(image, 4, 2, kPicture, kColors), 10);
  TGIFSubImage& second = AddFrame(image, 4, 2, {3, 3, 3, 3, 3, 0, 3, 3}, {kRed, kGreen, kBlue, kBlack});
  AddControl(second, 10, dmBackground);
  MakeTransparent(second, 3);
  Optimize(image, OptimizeOptionBit(ooCrop));
  // Background disposal clears the frame's whole rectangle, so cropping it would clear less of the
  // screen. The one visible pixel therefore leaves the 4 x 2 bounds alone.
  EXPECT_EQ(second.BoundsRect(), (TGIFRect{0, 0, 3, 1}));
}

TEST(GIFOptimize, CleanupDropsTransparencyThatNoPixelUses) {
  TGIFImage image;
  TGIFSubImage& flagged = AddFrame(image, 2, 1, {0, 1}, {kRed, kGreen, kBlue});
  // Index 2 is flagged transparent but both pixels are 0 and 1, so the flag goes. The second frame
  // does draw index 2 and keeps it.
  MakeTransparent(flagged, 2);
  TGIFSubImage& used = AddFrame(image, 2, 1, {0, 2}, {kRed, kGreen, kBlue});
  MakeTransparent(used, 2);
  Optimize(image, OptimizeOptionBit(ooCleanup));
  EXPECT_FALSE(flagged.Transparent());
  EXPECT_TRUE(used.Transparent());
}

// A disposal is reset only when the next frame paints over all of this frame's
// rectangle and does not go back to the picture this frame leaves.
TEST(GIFOptimize, CleanupResetsADisposalTheNextFrameMakesPointless) {
  const struct {
    TDisposalMethod disposal;
    bool nextCovers, nextTransparent;
    TDisposalMethod nextDisposal;
    bool reset;
  } cases[] = {
      {dmBackground, true, false, dmNone, true},    {dmPrevious, true, false, dmBackground, true},
      {dmBackground, false, false, dmNone, false},  {dmBackground, true, true, dmNone, false},
      {dmPrevious, true, false, dmPrevious, false}, {dmNoDisposal, true, false, dmNone, false},
  };
  for (const auto& c : cases) {
    TGIFImage image;
    TGIFSubImage& frame = AddFrame(image, 2, 2, {0, 1, 1, 0}, {kRed, kGreen}, 1, 1);
    AddControl(frame, 10, c.disposal);
    // The 4 x 4 frame at the origin covers this frame's rectangle (1, 1)-(2, 2). The 1 x 1 frame
    // at (1, 1) covers one of its four pixels.
    const int size = c.nextCovers ? 4 : 1;
    Bytes pixels(static_cast<size_t>(size * size), 0);
    // The transparent pixel lies at (0, 0), outside this frame's rectangle, yet that case still
    // keeps the disposal.
    if (c.nextTransparent) pixels[0] = 1;
    TGIFSubImage& next =
        AddFrame(image, size, size, pixels, {kBlue, kBlack}, c.nextCovers ? 0 : 1, c.nextCovers ? 0 : 1);
    AddControl(next, 10, c.nextDisposal);
    if (c.nextTransparent) MakeTransparent(next, 1);
    Optimize(image, OptimizeOptionBit(ooCleanup));
    EXPECT_EQ(frame.GraphicControlExtension()->Disposal(), c.reset ? dmNone : c.disposal)
        << c.disposal << " " << c.nextCovers << c.nextTransparent << " " << c.nextDisposal;
  }
}

TEST(GIFOptimize, CleanupRemovesExtensionsThatCarryNothing) {
  TGIFImage image;
  TGIFSubImage& first = AddFrame(image, 2, 1, {0, 1}, {kRed, kGreen});
  // The comment and the unknown application block both go, as does the zero-delay control block,
  // leaving only the looping block.
  first.Extensions().Add(std::make_unique<TGIFCommentExtension>(&first));
  AddLoop(first);
  first.Extensions().Add(std::make_unique<TGIFUnknownAppExtension>(&first));
  AddControl(first, 0);
  TGIFSubImage& second = AddFrame(image, 2, 1, {1, 0}, {kRed, kGreen});
  second.Extensions().Add(std::make_unique<TGIFTextExtension>(&second));
  AddLoop(second);
  AddControl(second, 5);
  TGIFSubImage& third = AddFrame(image, 2, 1, {0, 0}, {kBlue});
  // Zero delay, but waiting for user input is behaviour that must survive.
  AddControl(third, 0).SetUserInput(true);
  TGIFSubImage& fourth = AddFrame(image, 2, 1, {0, 0}, {kWhite});
  AddControl(fourth, 0, dmBackground);
  // A frame with no pixels and only a comment: cleanup removes the whole frame.
  auto empty = std::make_unique<TGIFSubImage>(&image);
  empty->Extensions().Add(std::make_unique<TGIFCommentExtension>(empty.get()));
  image.Add(std::move(empty));
  Optimize(image, OptimizeOptionBit(ooCleanup));

  ASSERT_EQ(image.Images().Count(), 4);      // the empty frame had only a comment
  ASSERT_EQ(first.Extensions().Count(), 1);  // zero delay, opaque, no disposal: timing goes
  EXPECT_NE(dynamic_cast<TGIFAppExtNSLoop*>(first.Extensions()[0]), nullptr);
  ASSERT_EQ(second.Extensions().Count(), 1);  // looping only counts on the first frame
  EXPECT_EQ(second.Extensions()[0], second.GraphicControlExtension());
  EXPECT_NE(third.GraphicControlExtension(), nullptr);   // waits for user input
  EXPECT_NE(fourth.GraphicControlExtension(), nullptr);  // restores the background
}

TEST(GIFOptimize, ReducingColoursWithAPaletteNeedsCleanup) {
  TGIFImage image;
  AddControl(AddFrame(image, 4, 2, kPicture, kColors), 10);
  AddControl(AddFrame(image, 4, 2, kPicture, kColors), 10);
  // Colour reduction without ooCleanup, the combination rmPalette rejects.
  const TGIFOptimizeOptions reduceOnly =
      OptimizeOptionBit(ooMerge) | OptimizeOptionBit(ooCrop) | OptimizeOptionBit(ooReduceColors);
  std::vector<int> endings;
  image.OnProgress = [&](TGIFImage&, TProgressStage stage, int percent, bool, const TGIFRect&, const std::string&) {
    // Collects the percentage of each ending report. The failed run ends at 0 instead of 100.
    if (stage == psEnding) endings.push_back(percent);
  };
  EXPECT_EQ(ErrorOf([&] { image.Optimize(reduceOnly, rmPalette, dmNearest, 8); }), "Invalid reduction method");
  // The two identical frames already collapsed, so merge ran before the reduction check failed.
  EXPECT_EQ(image.Images().Count(), 1);  // the other steps have run
  EXPECT_EQ(endings, std::vector<int>{0});
  // The same options with rmQuantize, or rmPalette with cleanup added, give an empty error
  // message.
  EXPECT_EQ(ErrorOf([&] { image.Optimize(reduceOnly, rmQuantize, dmNearest, 8); }), "");
  EXPECT_EQ(ErrorOf([&] { image.Optimize(reduceOnly | OptimizeOptionBit(ooCleanup), rmPalette, dmNearest, 8); }), "");
}

TEST(GIFOptimize, ReportsProgressPerFrameStep) {
  const struct {
    TGIFOptimizeOptions options;
    int lastRunning;
  } cases[] = {{kAll, 100}, {kBestQuality, 83}, {0, 83}};
  for (const auto& c : cases) {
    TGIFImage image;
    // Frames alternate {0, 0} and {1, 0}, so each differs from the one before in its first pixel
    // and none is dropped.
    for (int i = 0; i < 4; ++i) AddControl(AddFrame(image, 2, 1, {uint8_t(i % 2), 0}, {kRed, kGreen}), 10);
    std::vector<std::pair<TProgressStage, int>> reports;
    image.OnProgress = [&](TGIFImage&, TProgressStage stage, int percent, bool, const TGIFRect&,
                           const std::string& message) {
      EXPECT_EQ(message, "Optimizing...");
      reports.emplace_back(stage, percent);
    };
    Optimize(image, c.options);
    ASSERT_GE(reports.size(), 3u);
    EXPECT_EQ(reports.front(), std::make_pair(psStarting, 0));
    EXPECT_EQ(reports.back(), std::make_pair(psEnding, 100));
    // The all-options run reaches 100 before ending. The other two option sets stop their running
    // reports at 83.
    EXPECT_EQ(reports[reports.size() - 2], std::make_pair(psRunning, c.lastRunning)) << c.options;
    // Running percentages never decrease. The loop leaves out the final ending report.
    for (size_t i = 2; i + 1 < reports.size(); ++i) EXPECT_GE(reports[i].second, reports[i - 1].second);
  }
  TGIFImage empty;
  bool reported = false;
  empty.OnProgress = [&](auto&&...) { reported = true; };
  // An image without frames reports no progress at all, not even starting or ending.
  Optimize(empty, kAll);
  EXPECT_FALSE(reported);
}
