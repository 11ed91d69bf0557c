// The GIF image model: colour tables, frames made from bitmaps, placing, versions,
// extensions and the one-frame round trip through a bitmap.
#include <gtest/gtest.h>

#include "gif_writer_fixtures.h"

using namespace cw;
using namespace cw::test;

namespace {

// Builds a 24-bit bitmap from a row-major pixel list, reading pixel (x, y) at y * width + x, so
// the list must hold at least width * height entries.
TBitmap TrueColour(int width, int height, const std::vector<TRGBQuad>& pixels) {
  TBitmap b(width, height, 24);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) b.SetPixel(x, y, pixels[static_cast<size_t>(y) * width + x]);
  return b;
}

TRGBQuad Rgb(int r, int g, int b) { return MakeRGBQuad(uint8_t(r), uint8_t(g), uint8_t(b)); }

// Collects every warning the image raises and expects each one to be plain gsWarning severity. The
// handler captures this object, so it must stay alive for as long as the image can warn.
struct TWarnings {
  std::vector<std::string> Messages;
  explicit TWarnings(TGIFImage& image) {
    image.OnWarning = [this](TGIFImage&, TGIFSeverity severity, const std::string& message) {
      EXPECT_EQ(severity, gsWarning);
      Messages.push_back(message);
    };
  }
};

}  // namespace

// Colour tables ---------------------------------------------------------------------

TEST(GIFColorMap, GrowsInStepsAndCountsBits) {
  // Bits is the smallest n of at least 1 with 2^n >= count, and 0 for an empty table. For example,
  // 100 colours need 7 bits because 2^7 = 128, and 129 need 8. Capacity grows in steps, as listed.
  const struct {
    int count, capacity, bits;
  } cases[] = {{0, 0, 0},   {1, 16, 1},  {2, 16, 1},    {3, 16, 2},    {5, 16, 3},    {16, 16, 4},
               {17, 32, 5}, {33, 64, 6}, {100, 128, 7}, {129, 160, 8}, {225, 256, 8}, {256, 256, 8}};
  for (const auto& c : cases) {
    TGIFColorMap map;
    for (int i = 0; i < c.count; ++i) map.Add(TableColor(i));
    EXPECT_EQ(map.Capacity(), c.capacity) << c.count;
    EXPECT_EQ(map.BitsPerPixel(), c.bits) << c.count;
  }
  TGIFColorMap full;
  for (int i = 0; i < 256; ++i) full.Add(0);
  // The 257th Add throws and leaves the table at 256 entries.
  EXPECT_EQ(ErrorOf([&] { full.Add(0); }), "Color table overflow");
  EXPECT_EQ(full.Count(), 256);
}

// An unsorted table is searched from the end, so the later duplicate at 7 is found. Once the table
// is marked optimized, the search runs from the start and finds 3. A missing colour gives -1.
TEST(GIFColorMap, IndexOfSearchDirectionDependsOnSorting) {
  TGIFColorMap map;
  for (int i = 0; i < 9; ++i) map.Add(i == 3 || i == 7 ? MakeColor(1, 2, 3) : TableColor(i + 20));
  EXPECT_EQ(map.IndexOf(MakeColor(1, 2, 3)), 7);
  map.SetOptimized(true);
  EXPECT_EQ(map.IndexOf(MakeColor(1, 2, 3)), 3);
  EXPECT_EQ(map.IndexOf(MakeColor(1, 2, 4)), -1);
  // AddUnique answers an existing colour's index without adding it, so the sorted flag stays set.
  // A new colour is appended at the end, here at 9.
  EXPECT_EQ(map.AddUnique(MakeColor(1, 2, 3)), 3);
  EXPECT_TRUE(map.Optimized());
  EXPECT_EQ(map.AddUnique(MakeColor(1, 2, 4)), 9);
  EXPECT_FALSE(map.Optimized());  // any addition clears the sorted flag
}

TEST(GIFColorMap, BadIndicesWarnOrFail) {
  TGIFImage image;
  TWarnings warnings(image);
  TGIFGlobalColorMap& map = image.GlobalColorMap();
  // Reading an empty table first warns "Invalid color index" through the owning image and then
  // throws.
  EXPECT_EQ(ErrorOf([&] { map.Colors(0); }), "Color table is empty");
  EXPECT_EQ(warnings.Messages, std::vector<std::string>{"Invalid color index"});
  map.Add(MakeColor(9, 8, 7));
  map.Add(MakeColor(1, 1, 1));
  // On a non-empty table, an out-of-range read only warns and answers entry 0. SetColors and
  // Delete below throw instead.
  EXPECT_EQ(map.Colors(5), MakeColor(9, 8, 7));  // warns, answers entry 0
  EXPECT_EQ(warnings.Messages.size(), 2u);
  EXPECT_EQ(ErrorOf([&] { map.SetColors(2, 0); }), "Invalid color index");
  EXPECT_EQ(ErrorOf([&] { map.Delete(-1); }), "Invalid color index");
  map.SetOptimized(true);
  // Deleting an entry shifts the later ones down and clears the sorted flag.
  map.Delete(0);
  EXPECT_EQ(map.Count(), 1);
  EXPECT_EQ(map.Colors(0), MakeColor(1, 1, 1));
  EXPECT_FALSE(map.Optimized());
}

TEST(GIFColorMap, ImportsReplaceAndAssignCopies) {
  TGIFColorMap map;
  map.Add(0x123456);
  std::vector<TRGBQuad> palette(300);
  for (int i = 0; i < 300; ++i) palette[i] = Rgb(i % 256, 1, 2);
  // Importing replaces the old content and keeps only the first 256 of the 300 palette entries, so
  // entry 255 has red 255.
  map.ImportPalette(palette);
  EXPECT_EQ(map.Count(), 256);
  EXPECT_EQ(map.Colors(255), MakeColor(255, 1, 2));
  const TGIFColor entries[2] = {{1, 2, 3}, {4, 5, 6}};
  map.ImportColorMap(entries, 2);
  EXPECT_EQ(map.Count(), 2);
  EXPECT_EQ(map.ExportPalette(), (std::vector<TRGBQuad>{Rgb(1, 2, 3), Rgb(4, 5, 6)}));
  map.SetOptimized(true);
  TGIFColorMap copy;
  // Assign copies the entries together with the capacity and the sorted flag.
  copy.Assign(map);
  EXPECT_EQ(copy.Count(), 2);
  EXPECT_EQ(copy.Capacity(), map.Capacity());
  EXPECT_TRUE(copy.Optimized());
  EXPECT_EQ(copy.Colors(1), MakeColor(4, 5, 6));
}

// Frames made from bitmaps ------------------------------------------------------------

TEST(GIFModel, TrueColourWithoutReductionListsColoursInOrderOfFirstUse) {
  TGIFImage image;
  // rmNone keeps the true colours: the table lists them in the order they first appear. Each data
  // byte is the pixel's table position, so colour 5 becomes 0, colour 0 becomes 10 and colour 11
  // becomes 11. The bitmap stays at 24 bits.
  image.SetColorReduction(rmNone);
  // More than 8 colours, revisited out of ring order, so the ring and the table both answer.
  std::vector<TRGBQuad> pixels;
  const int order[] = {5, 1, 5, 2, 3, 4, 6, 7, 8, 9, 10, 1, 10, 0, 5, 11};
  for (int i : order) pixels.push_back(Rgb(i * 20, 255 - i, i));
  image.Add(TrueColour(4, 4, pixels));
  TGIFSubImage& frame = *image.Images()[0];
  const int firstUse[] = {5, 1, 2, 3, 4, 6, 7, 8, 9, 10, 0, 11};
  ASSERT_EQ(frame.ColorMap().Count(), 12);
  for (int i = 0; i < 12; ++i)
    EXPECT_EQ(frame.ColorMap().Colors(i),
              MakeColor(uint8_t(firstUse[i] * 20), uint8_t(255 - firstUse[i]), uint8_t(firstUse[i])));
  const Bytes expected = {0, 1, 0, 2, 3, 4, 5, 6, 7, 8, 9, 1, 9, 10, 0, 11};
  EXPECT_EQ(Bytes(frame.Data(), frame.Data() + frame.DataSize()), expected);
  EXPECT_EQ(frame.Bitmap().BitsPerPixel(), 24);
}

TEST(GIFModel, TooManyColoursFailAndLeaveTheImageAsItWas) {
  TGIFImage image;
  image.SetColorReduction(rmNone);
  image.Add(TrueColour(2, 1, {Rgb(1, 1, 1), Rgb(2, 2, 2)}));
  std::vector<TRGBQuad> pixels;
  // 257 distinct colours: the last one is (0, 1, 0), which differs from (0, 0, 0) only in green.
  for (int i = 0; i < 257; ++i) pixels.push_back(Rgb(i % 256, i / 256, 0));
  std::vector<std::tuple<TProgressStage, int>> progress;
  image.OnProgress = [&](TGIFImage&, TProgressStage stage, int percent, bool, const TGIFRect&, const std::string&) {
    progress.emplace_back(stage, percent);
  };
  // The failed Add leaves one frame, the old 2 x 1 screen and a final psEnding report at 0
  // percent.
  EXPECT_EQ(ErrorOf([&] { image.Add(TrueColour(257, 1, pixels)); }), "Color table overflow");
  EXPECT_EQ(image.Images().Count(), 1);
  EXPECT_EQ(image.Width(), 2);  // the screen does not keep the failed frame's size
  EXPECT_EQ(image.Height(), 1);
  EXPECT_EQ(progress.back(), std::make_tuple(psEnding, 0));

  // Dropping the extra colour leaves exactly 256, which fits, and the new frame gets index 1.
  pixels.pop_back();
  EXPECT_EQ(image.Add(TrueColour(256, 1, pixels)), 1);
  EXPECT_EQ(image.Images()[1]->ColorMap().Count(), 256);
}

TEST(GIFModel, MonochromeReductionGivesA256EntryTable) {
  TGIFImage image;
  // Monochrome reduction fills a 256-entry table: black, white, then black in every later slot.
  // With dmNearest, pure red and pure blue are both nearer to black and get index 0.
  image.SetColorReduction(rmMonochrome);
  image.SetDitherMode(dmNearest);
  image.Add(TrueColour(2, 1, {Rgb(255, 0, 0), Rgb(0, 0, 255)}));
  TGIFSubImage& frame = *image.Images()[0];
  ASSERT_EQ(frame.ColorMap().Count(), 256);
  EXPECT_EQ(frame.ColorMap().Colors(0), MakeColor(0, 0, 0));
  EXPECT_EQ(frame.ColorMap().Colors(1), MakeColor(255, 255, 255));
  EXPECT_EQ(frame.ColorMap().Colors(2), MakeColor(0, 0, 0));
  EXPECT_EQ(frame.ColorMap().Colors(255), MakeColor(0, 0, 0));
  EXPECT_EQ(Bytes(frame.Data(), frame.Data() + 2), (Bytes{0, 0}));
}

TEST(GIFModel, IndexedBitmapsAreUnpackedWithTheirPalettes) {
  // An indexed source keeps its pixel indices and its whole palette. At 8 bits all 256 entries
  // stay, although only 33 pixels use them.
  for (int bits : {1, 4, 8}) {
    TBitmap source(11, 3, bits);
    const int colors = 1 << bits;
    for (int i = 0; i < colors; ++i) source.Palette().push_back(Rgb(i, 2 * i % 256, 3));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 11; ++x) source.SetPixelIndex(x, y, (x * 7 + y * 3) % colors);
    TGIFImage image;
    image.Add(source);
    TGIFSubImage& frame = *image.Images()[0];
    ASSERT_EQ(frame.ColorMap().Count(), colors) << bits;
    EXPECT_EQ(frame.ColorMap().Colors(colors - 1), MakeColor(uint8_t(colors - 1), uint8_t(2 * (colors - 1) % 256), 3));
    for (int y = 0; y < 3; ++y)
      for (int x = 0; x < 11; ++x) ASSERT_EQ(*frame.Pixels(x, y), (x * 7 + y * 3) % colors) << bits;
  }
}

TEST(GIFModel, TransparentMaskTakesAppendedBlackEntry) {
  TBitmap source(4, 1, 8);
  source.Palette() = {Rgb(10, 0, 0), Rgb(20, 0, 0), Rgb(30, 0, 0), Rgb(40, 0, 0)};
  for (int x = 0; x < 4; ++x) source.SetPixelIndex(x, 0, x == 3 ? 1 : 2);  // 2, 2, 2, 1
  source.Transparent = true;
  // A mask value of 1 marks pixel 1 as transparent. The colour it had (20) is still used by pixel
  // 3, so it stays. The transparent pixel gets index 2, the appended black entry.
  source.Mask = {0, 1, 0, 0};
  TGIFImage image;
  image.Add(source);
  TGIFSubImage& frame = *image.Images()[0];
  // Sorted by use (20 -> entry 0, 1 -> entry 1), unused dropped, then black appended.
  ASSERT_EQ(frame.ColorMap().Count(), 3);
  EXPECT_EQ(frame.ColorMap().Colors(0), MakeColor(30, 0, 0));
  EXPECT_EQ(frame.ColorMap().Colors(1), MakeColor(20, 0, 0));
  EXPECT_EQ(frame.ColorMap().Colors(2), MakeColor(0, 0, 0));
  EXPECT_EQ(Bytes(frame.Data(), frame.Data() + 4), (Bytes{0, 2, 0, 1}));
  ASSERT_NE(frame.GraphicControlExtension(), nullptr);
  EXPECT_TRUE(frame.Transparent());
  // Adding the frame creates a graphic control extension as the frame's only extension, with
  // transparency on and the index of the appended entry.
  EXPECT_EQ(frame.GraphicControlExtension()->TransparentColorIndex(), 2);
  EXPECT_EQ(frame.Extensions().Count(), 1);

  // With no transparent pixel, no black entry is appended and no extension is created, so the
  // table holds only the two used colours.
  source.Mask = {0, 0, 0, 0};  // nothing transparent: the black entry goes again
  image.Add(source);
  EXPECT_EQ(image.Images()[1]->ColorMap().Count(), 2);
  EXPECT_EQ(image.Images()[1]->Extensions().Count(), 0);
}

TEST(GIFModel, ConvertingReportsProgressByRows) {
  TGIFImage image;
  // Grey-scale reduction of a 70-row picture reports a start, running reports and an end, all with
  // the message "Converting...". The running values 46 and 91 match 32 and 64 rows out of 70,
  // rounded.
  image.SetColorReduction(rmGrayScale);
  std::vector<std::pair<TProgressStage, int>> events;
  image.OnProgress = [&](TGIFImage&, TProgressStage stage, int percent, bool, const TGIFRect&,
                         const std::string& message) {
    EXPECT_EQ(message, "Converting...");
    events.emplace_back(stage, percent);
  };
  image.Add(TBitmap(3, 70, 24));
  const std::vector<std::pair<TProgressStage, int>> expected = {
      {psStarting, 0}, {psRunning, 0}, {psRunning, 46}, {psRunning, 91}, {psEnding, 100}};
  EXPECT_EQ(events, expected);
}

TEST(GIFModel, EmptyBitmapAddsAnEmptyFrame) {
  TGIFImage image;
  // An empty bitmap still adds a frame at index 0. The frame is empty and the screen stays 0 wide.
  EXPECT_EQ(image.Add(TBitmap()), 0);
  EXPECT_TRUE(image.Images()[0]->Empty());
  EXPECT_EQ(image.Width(), 0);
  // A null frame pointer throws and adds nothing.
  EXPECT_EQ(ErrorOf([&] { image.Add(std::unique_ptr<TGIFSubImage>()); }), "Object type not supported for operation");
  EXPECT_EQ(image.Images().Count(), 1);
}

// Placing and the logical screen -------------------------------------------------------

TEST(GIFModel, ScreenGrowsToHoldFramesWithWarnings) {
  TGIFImage image;
  TWarnings warnings(image);
  image.SetColorReduction(rmGrayScale);
  // Frames that exactly fill the screen raise no warning.
  image.Add(TBitmap(320, 240, 24));
  image.Add(TBitmap(320, 240, 24));
  EXPECT_EQ(image.Width(), 320);
  EXPECT_EQ(image.Height(), 240);
  EXPECT_TRUE(warnings.Messages.empty());

  // A wider frame grows the screen to its width. Two warnings are raised, in this order.
  image.Add(TBitmap(330, 10, 24));
  EXPECT_EQ(image.Width(), 330);
  EXPECT_EQ(warnings.Messages, (std::vector<std::string>{"Image width too small for contained frames",
                                                         "Image exceeds Logical Screen size"}));
  warnings.Messages.clear();
  // Moving the 10-row frame to top 235 puts its bottom at 245, so the screen height grows to 245
  // with the same pair of warnings.
  image.Images()[2]->SetTop(235);
  EXPECT_EQ(image.Height(), 245);
  EXPECT_EQ(warnings.Messages, (std::vector<std::string>{"Image height too small for contained frames",
                                                         "Image exceeds Logical Screen size"}));
}

TEST(GIFModel, ScreenCannotShrinkBelowAFrame) {
  TGIFImage image;
  image.SetColorReduction(rmGrayScale);
  image.Add(TBitmap(320, 240, 24));
  // Shrinking below a frame throws and keeps the old size. Even 239 rows, one short of 240, is
  // refused.
  EXPECT_EQ(ErrorOf([&] { image.SetWidth(100); }), "Image width too small for contained frames");
  EXPECT_EQ(ErrorOf([&] { image.SetHeight(239); }), "Image height too small for contained frames");
  EXPECT_EQ(image.Width(), 320);
  int changes = 0;
  image.OnChange = [&](TGIFImage&) { ++changes; };
  // Setting the same width raises no OnChange; a real change raises exactly one.
  image.SetWidth(320);
  EXPECT_EQ(changes, 0);
  image.SetWidth(400);
  EXPECT_EQ(image.Width(), 400);
  EXPECT_EQ(changes, 1);
}

TEST(GIFModel, PlacingResizesDataAndBoundsRectIsInclusive) {
  TGIFImage image;
  // BoundsRect is inclusive: right is left + width - 1, so a 4 x 3 frame at the origin reads {0,
  // 0, 3, 2}.
  TGIFSubImage& frame = AddIndexedFrame(image, 4, 3, Bytes(12, 1), 2);
  EXPECT_EQ(frame.BoundsRect(), (TGIFRect{0, 0, 3, 2}));
  // {2, 1, 6, 2} gives a width of 6 - 2 + 1 = 5 and a height of 2 - 1 + 1 = 2. The data is resized
  // to 10 bytes, all 0, without keeping the old pixels, and the screen widens to right + 1 = 7.
  frame.SetBoundsRect(TGIFRect{2, 1, 6, 2});
  EXPECT_EQ(frame.Width(), 5);
  EXPECT_EQ(frame.Height(), 2);
  EXPECT_EQ(frame.DataSize(), 10);
  EXPECT_EQ(Bytes(frame.Data(), frame.Data() + 10), Bytes(10, 0));
  EXPECT_EQ(image.Width(), 7);
  EXPECT_EQ(ErrorOf([&] { frame.Pixels(5, 0); }), "Invalid pixel coordinates");
  EXPECT_EQ(ErrorOf([&] { frame.Scanline(2); }), "Invalid pixel coordinates");
  // Rows are packed with no padding, so row 1 starts width bytes into the data.
  EXPECT_EQ(frame.Scanline(1), frame.Data() + 5);
  // A zero height makes the frame empty, after which even row 0 throws "Image is empty".
  frame.SetHeight(0);
  EXPECT_TRUE(frame.Empty());
  EXPECT_EQ(ErrorOf([&] { frame.Scanline(0); }), "Image is empty");
}

// Settings, versions and queries --------------------------------------------------------

TEST(GIFModel, ReductionBitsAcceptsThreeToEight) {
  TGIFImage image;
  // Each rejected value throws and leaves the setting unchanged, both at the default 8 and later
  // at 3.
  for (int bits : {2, 9, -1}) EXPECT_EQ(ErrorOf([&] { image.SetReductionBits(bits); }), "Invalid Bits Per Pixel value");
  EXPECT_EQ(image.ReductionBits(), 8);
  image.SetReductionBits(3);
  EXPECT_EQ(image.ReductionBits(), 3);
  EXPECT_EQ(ErrorOf([&] { image.SetReductionBits(9); }), "Invalid Bits Per Pixel value");
  EXPECT_EQ(image.ReductionBits(), 3);
}

TEST(GIFModel, DefaultsMatchTheDesign) {
  TGIFImage image;
  EXPECT_EQ(image.ColorReduction(), rmNetscape);
  EXPECT_EQ(image.DitherMode(), dmNearest);
  EXPECT_EQ(image.Compression(), gcLZW);
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.FForceFrame, -1);
  EXPECT_EQ(image.FDrawBackgroundColor, 0x1FFFFFFFu);
}

TEST(GIFModel, VersionComesFromTheFrames) {
  TGIFImage image;
  // With no frames the version is unknown. Frames without extensions give gv87a.
  EXPECT_EQ(image.Version(), gvUnknown);
  TGIFSubImage& first = AddIndexedFrame(image, 1, 1, {0}, 2);
  EXPECT_EQ(image.Version(), gv87a);
  // The optimized global table and the aspect ratio move the header's own version to gv89a, but
  // the image's version still follows the frames.
  image.GlobalColorMap().SetOptimized(true);  // the header's own version is not consulted
  image.SetAspectRatio(49);
  EXPECT_EQ(image.Version(), gv87a);
  EXPECT_EQ(image.Header().Version(), gv89a);
  AddIndexedFrame(image, 1, 1, {0}, 2);
  // A graphic control extension on any frame lifts the whole image to gv89a.
  first.Extensions().Add(std::make_unique<TGIFGraphicControlExtension>(&first));
  EXPECT_EQ(image.Version(), gv89a);
}

TEST(GIFModel, BitsPerPixelIsTheLargestOfAllTables) {
  TGIFImage image;
  for (int i = 0; i < 3; ++i) image.GlobalColorMap().Add(TableColor(i));
  // The frame with 20 colours needs 5 bits (2^5 = 32), which beats the 2 bits of the 3 global
  // colours. The frame with no colours uses the global table as its active table. The colour
  // resolution here is 4, one below the 5 bits.
  AddIndexedFrame(image, 1, 1, {0}, 20);
  AddIndexedFrame(image, 1, 1, {0}, 0);
  EXPECT_EQ(image.BitsPerPixel(), 5);
  EXPECT_EQ(image.ColorResolution(), 4);
  EXPECT_EQ(&image.Images()[1]->ActiveColorMap(), &image.GlobalColorMap());
  EXPECT_EQ(&image.Images()[0]->ActiveColorMap(), &image.Images()[0]->ColorMap());
}

TEST(GIFModel, BackgroundColourLivesInTheGlobalTable) {
  TGIFImage image;
  TWarnings warnings(image);
  // Setting a background colour adds it to the global table, so the second colour lands at index
  // 1.
  image.SetBackgroundColor(MakeColor(1, 2, 3));
  image.SetBackgroundColor(MakeColor(4, 5, 6));
  EXPECT_EQ(image.BackgroundColorIndex(), 1);
  EXPECT_EQ(image.BackgroundColor(), MakeColor(4, 5, 6));
  // Index 2 is past the two entries: it warns and the index falls back to 0.
  image.SetBackgroundColorIndex(2);
  EXPECT_EQ(image.BackgroundColorIndex(), 0);
  EXPECT_EQ(warnings.Messages, std::vector<std::string>{"Invalid color index"});
}

TEST(GIFModel, ClearEmptiesFramesScreenAndGlobalTable) {
  TGIFImage image;
  image.GlobalColorMap().Add(1);
  AddIndexedFrame(image, 5, 5, Bytes(25, 0), 2);
  // Clear drops the frames, the screen size and the global table together.
  image.Clear();
  EXPECT_TRUE(image.Empty());
  EXPECT_EQ(image.Width(), 0);
  EXPECT_EQ(image.Height(), 0);
  EXPECT_EQ(image.GlobalColorMap().Count(), 0);
  EXPECT_EQ(image.Header().FLogicalScreenDescriptor.PackedFields, 0x77);  // no table: (0 - 1) masked
}

// Extensions -------------------------------------------------------------------------------

TEST(GIFModel, FirstGraphicControlExtensionIsTheFramesOwn) {
  TGIFImage image;
  TGIFSubImage& frame = AddIndexedFrame(image, 2, 1, {0, 1}, 2);
  auto first = std::make_unique<TGIFGraphicControlExtension>(&frame);
  auto second = std::make_unique<TGIFGraphicControlExtension>(&frame);
  TGIFGraphicControlExtension* firstPtr = first.get();
  // A control block created for the frame is already the frame's own before it is appended. The
  // later second block does not take its place.
  EXPECT_EQ(frame.GraphicControlExtension(), firstPtr);
  frame.Extensions().Add(std::move(first));
  frame.Extensions().Add(std::move(second));
  firstPtr->SetTransparent(true);
  firstPtr->SetTransparentColorIndex(1);
  EXPECT_TRUE(frame.Transparent());
  EXPECT_EQ(frame.GraphicControlExtension(), firstPtr);

  // Deleting the first block leaves no control block at all: the second one, still in the list, is
  // not promoted. The version stays gv89a because an extension remains.
  frame.Extensions().Delete(0);
  EXPECT_EQ(frame.GraphicControlExtension(), nullptr);
  EXPECT_FALSE(frame.Transparent());
  EXPECT_EQ(frame.Extensions().Count(), 1);
  EXPECT_EQ(image.Version(), gv89a);
}

TEST(GIFModel, ListsIgnoreIndicesOutsideThem) {
  TGIFImage image;
  TGIFSubImage& frame = AddIndexedFrame(image, 1, 1, {0}, 2);
  frame.Extensions().Add(std::make_unique<TGIFCommentExtension>(&frame));
  // Index 1 is one past the end. Out-of-range Remove answers null, and Delete on either list does
  // nothing.
  for (int index : {-1, 1, 1000}) {
    EXPECT_EQ(frame.Extensions().Remove(index), nullptr) << index;
    frame.Extensions().Delete(index);
    image.Images().Delete(index);
  }
  EXPECT_EQ(frame.Extensions().Count(), 1);
  EXPECT_EQ(image.Images().Count(), 1);
}

// A block created for a frame but never appended may outlive the frame (the
// optimizer deletes frames): it is told, and is destroyed safely afterwards.
TEST(GIFModel, UnappendedControlBlockOutlivesItsFrame) {
  TGIFImage image;
  TGIFSubImage& frame = AddIndexedFrame(image, 1, 1, {0}, 2);
  auto block = std::make_unique<TGIFGraphicControlExtension>(&frame);
  block->SetTransparent(true);
  image.Images().Delete(0);
  EXPECT_EQ(block->SubImage(), nullptr);
  block.reset();
  EXPECT_TRUE(image.Empty());
}

TEST(GIFModel, GraphicControlFieldsAndIndexCheck) {
  TGIFImage image;
  TWarnings warnings(image);
  TGIFSubImage& frame = AddIndexedFrame(image, 1, 1, {0}, 4);
  TGIFGraphicControlExtension gce(&frame);
  gce.SetDisposal(dmPrevious);
  gce.SetUserInput(true);
  gce.SetDelay(65535);
  // 0x0E carries disposal 3 in bits 2 to 4 and the user-input flag in bit 1, following the GIF89a
  // packed-field layout.
  EXPECT_EQ(gce.FGCExtension.PackedFields, 0x0E);
  // Changing the disposal rewrites only its own bits, so user input stays set. 65535 is the
  // largest 16-bit delay.
  gce.SetDisposal(dmNoDisposal);
  EXPECT_EQ(gce.Disposal(), dmNoDisposal);
  EXPECT_TRUE(gce.UserInput());
  EXPECT_EQ(gce.Delay(), 65535);
  // The table has four entries (0 to 3): index 4 warns and stores 0.
  gce.SetTransparentColorIndex(4);
  EXPECT_EQ(gce.TransparentColorIndex(), 0);
  EXPECT_EQ(warnings.Messages, std::vector<std::string>{"Invalid color index"});
  // A colour already at entry 2 of the frame's table is found there. A new colour is appended at
  // 4, which then becomes valid.
  gce.SetTransparentColor(TableColor(2));
  EXPECT_EQ(gce.TransparentColorIndex(), 2);
  gce.SetTransparentColor(MakeColor(7, 7, 7));
  EXPECT_EQ(gce.TransparentColorIndex(), 4);
  EXPECT_EQ(gce.TransparentColor(), MakeColor(7, 7, 7));
}

TEST(GIFModel, ApplicationIdentifiersArePaddedOrCut) {
  TGIFImage image;
  TGIFSubImage& frame = AddIndexedFrame(image, 1, 1, {0}, 2);
  TGIFApplicationExtension app(&frame);
  EXPECT_EQ(app.Identifier(), std::string(8, '\0'));
  // The identifier is padded with spaces to 8 characters, and the authentication code is cut to 3.
  app.SetIdentifier("AB");
  app.SetAuthentication("XYZW");
  EXPECT_EQ(app.Identifier(), "AB      ");
  EXPECT_EQ(app.Authentication(), "XYZ");
  TGIFAppExtNSLoop loop(&frame);
  // The looping block carries its fixed identifier and authentication and the GIF
  // application-extension label 0xFF.
  EXPECT_EQ(loop.Identifier() + loop.Authentication(), "NETSCAPE2.0");
  EXPECT_EQ(loop.ExtensionType(), 0xFF);
}

// One-frame round trip through a bitmap ---------------------------------------------------

TEST(GIFModel, AssignBitmapInAndOutGivesEightBitPaletteBitmap) {
  TGIFImage image;
  image.SetColorReduction(rmMonochrome);
  image.SetDitherMode(dmStucki);
  image.Add(TBitmap(2, 2, 24));  // Assign replaces whatever was there
  std::vector<TRGBQuad> pixels;
  for (int i = 0; i < 12; ++i) pixels.push_back(i % 3 ? Rgb(250, 250, 250) : Rgb(5, 5, 5));
  // Assign replaces the frame added earlier, so exactly one frame remains, dithered with Stucki
  // against the monochrome table.
  image.Assign(TrueColour(4, 3, pixels));
  ASSERT_EQ(image.Images().Count(), 1);
  TBitmap out;
  image.AssignTo(out);
  ASSERT_EQ(out.BitsPerPixel(), 8);
  EXPECT_EQ(out.Width(), 4);
  EXPECT_EQ(out.Height(), 3);
  ASSERT_EQ(out.Palette().size(), 256u);
  EXPECT_EQ(out.Palette()[1], Rgb(255, 255, 255));
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 4; ++x) EXPECT_EQ(out.PixelIndex(x, y), *image.Images()[0]->Pixels(x, y));
  // The first pixel is dark grey 5 and goes to black; the second is light grey 250 and goes to
  // white.
  EXPECT_EQ(out.PixelIndex(0, 0), 0);
  EXPECT_EQ(out.PixelIndex(1, 0), 1);

  TGIFImage empty;
  // An image with no frames assigns an empty bitmap.
  empty.AssignTo(out);
  EXPECT_TRUE(out.Empty());
}

TEST(GIFModel, FrameOfAnotherImageIsTakenOver) {
  TGIFImage source, target;
  TWarnings warnings(target);
  auto frame = std::make_unique<TGIFSubImage>(&source);
  TGIFSubImage* raw = frame.get();
  // Adding a frame made for another image moves its owner to the target. Its size changes then
  // grow the target's screen and leave the source at 0.
  EXPECT_EQ(target.Add(std::move(frame)), 0);
  EXPECT_EQ(raw->Image(), &target);
  raw->SetWidth(3);
  EXPECT_EQ(target.Width(), 3);
  EXPECT_EQ(source.Width(), 0);
  // Its colour-table warnings go to the new owner's OnWarning.
  EXPECT_EQ(ErrorOf([&] { raw->ColorMap().Colors(0); }), "Color table is empty");
  EXPECT_EQ(warnings.Messages, std::vector<std::string>{"Invalid color index"});  // reaches the new owner
}
