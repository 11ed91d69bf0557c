// The bytes the writer produces: file layout, tables, extensions and the LZW codes.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <random>

#include "gif/gif_lzw.h"
#include "gif_writer_fixtures.h"

using namespace cw;
using namespace cw::test;

namespace {

// Offsets below count from the end of these 13 bytes: a 6-byte signature and a 7-byte screen
// descriptor.
constexpr size_t kHeaderSize = 13;  // signature and logical screen descriptor

// Offset of the first frame's image data when the file has no global table and the
// frame no extensions.
size_t FirstDataOffset(int localBits) { return kHeaderSize + 10 + 3 * (size_t(1) << localBits); }

// A fresh folder of its own, so parallel runs never share files.
std::filesystem::path FreshFolder(const std::string& name) {
  // The random suffix keeps names apart. remove_all then empties any folder an earlier run left
  // under the same name, so the file counts below start from zero.
  const auto folder = std::filesystem::temp_directory_path() / (name + "_" + std::to_string(std::random_device{}()));
  std::filesystem::remove_all(folder);
  std::filesystem::create_directories(folder);
  return folder;
}

}  // namespace

TEST(GIFWriter, SinglePixelFrameIsWrittenByteForByte) {
  TGIFImage image;
  AddIndexedFrame(image, 1, 1, {0}, 2);
  const TColor c0 = TableColor(0), c1 = TableColor(1);
  // The two data bytes hold ClearCode 4, index 0 and EOFCode 5, each 3 bits wide, packed from the
  // low bit up: 4 | 0<<3 | 5<<6 = 0x144, written as 0x44 then 0x01.
  const Bytes expected =
      Concat({Text("GIF87a"),
              {1, 0, 1, 0, 0x00, 0, 0},              // screen 1x1, no global table
              {0x2C, 0, 0, 0, 0, 1, 0, 1, 0, 0x80},  // descriptor, local table of 2^1
              {ColorRed(c0), ColorGreen(c0), ColorBlue(c0), ColorRed(c1), ColorGreen(c1), ColorBlue(c1)},
              {0x02, 0x02, 0x44, 0x01, 0x00},  // code size 2, one block, terminator
              {0x3B}});
  EXPECT_EQ(Save(image), expected);
}

// The minimum code size equals the table's bit count, but never goes below 2. So 2 colours still
// code with size 2, while 129 colours need a table of 2^8 and code with size 8.
TEST(GIFWriter, CodeSizeFollowsTheTableSize) {
  const struct {
    int colors, tableBits, minCodeSize;
  } cases[] = {{2, 1, 2},  {3, 2, 2},  {4, 2, 2},  {5, 3, 3},   {8, 3, 3},   {9, 4, 4},
               {16, 4, 4}, {17, 5, 5}, {64, 6, 6}, {128, 7, 7}, {129, 8, 8}, {256, 8, 8}};
  for (const auto& c : cases) {
    TGIFImage image;
    // The two pixels are the first and last valid index. So with 5 colours the codes are 8, 0, 4
    // and 9, each 4 bits wide.
    AddIndexedFrame(image, 2, 1, {0, uint8_t(c.colors - 1)}, c.colors);
    const Bytes file = Save(image);
    // Byte 9 of the 10-byte image descriptor is its packed field. 0x80 marks a local table and the
    // low three bits hold its size as bits minus one.
    EXPECT_EQ(file[kHeaderSize + 9], 0x80 | (c.tableBits - 1)) << c.colors;
    const TImageData data = ReadImageData(file, FirstDataOffset(c.tableBits));
    EXPECT_EQ(data.MinCodeSize, c.minCodeSize) << c.colors;
    // ClearCode 2^m, both indices and EOFCode 2^m + 1, all m + 1 bits wide.
    const int clear = 1 << c.minCodeSize, width = c.minCodeSize + 1;
    TCodePacker codes;
    for (int code : {clear, 0, c.colors - 1, clear + 1}) codes.Put(code, width);
    EXPECT_EQ(data.Codes, codes.Finish()) << c.colors;
    // End is the position after the block terminator, which here must be the trailer.
    EXPECT_EQ(file[data.End], 0x3B);
  }
}

TEST(GIFWriter, TableIsPaddedWithBlackToAPowerOfTwo) {
  TGIFImage image;
  AddIndexedFrame(image, 1, 1, {215}, 216);
  const Bytes file = Save(image);
  // 216 colours need 8 bits, so the size field is 7 and the table has 256 entries.
  EXPECT_EQ(file[kHeaderSize + 9], 0x80 | 7);
  const size_t table = kHeaderSize + 10;
  for (int i = 0; i < 256; ++i) {
    // Entries past the given colours are written as colour 0.
    const TColor c = i < 216 ? TableColor(i) : 0;
    ASSERT_EQ(file[table + 3 * i], ColorRed(c)) << i;
    ASSERT_EQ(file[table + 3 * i + 1], ColorGreen(c)) << i;
    ASSERT_EQ(file[table + 3 * i + 2], ColorBlue(c)) << i;
  }
  EXPECT_EQ(file[table + 768], 8);  // minimum code size right after 768 table bytes
}

TEST(GIFWriter, CodedDataIsCutIntoBlocksOf255) {
  // n distinct-pair indices code as ClearCode, n literals and EOFCode, 9 bits each:
  // 226 codes = 2034 bits = 255 bytes, 227 codes = 2043 bits = 256 bytes.
  const struct {
    int pixels;
    std::vector<int> blocks;
  } cases[] = {{224, {255}}, {225, {255, 1}}, {2, {5}}};
  for (const auto& c : cases) {
    TGIFImage image;
    // With 256 colours the width stays at 9 bits in every case, because the next free code never
    // passes 511.
    AddIndexedFrame(image, c.pixels, 1, DistinctPairs(c.pixels), 256);
    const Bytes file = Save(image);
    const TImageData data = ReadImageData(file, FirstDataOffset(8));
    EXPECT_EQ(data.BlockLengths, c.blocks) << c.pixels;
    EXPECT_EQ(data.End + 1, file.size()) << c.pixels;  // terminator, then only the trailer
  }
}

TEST(GIFWriter, TableResetsAt4095AndNextCodeIsAtInitialWidth) {
  const Bytes pixels = DistinctPairs(5000);
  TGIFImage image;
  AddIndexedFrame(image, static_cast<int>(pixels.size()), 1, pixels, 256);
  const Bytes file = Save(image);

  // Every index goes out as a literal. The width grows after the code emitted while
  // the next free code exceeds the largest code of the width; at next free 4095 the
  // table is reset instead of growing (ClearCode at 12 bits, back to 9).
  TCodePacker expected;
  // Codes 256 and 257 are ClearCode and EOFCode, so new strings start at 258.
  int width = 9, maxCode = 511, freeEntry = 258;
  std::vector<std::pair<size_t, int>> resets;  // (pixel after which, width of the ClearCode)
  expected.Put(256, width);
  for (size_t i = 0; i < pixels.size(); ++i) {
    expected.Put(pixels[i], width);
    // The width check comes after the code is put and before the next free code moves on. This
    // matches the order the writer is expected to keep.
    if (freeEntry > maxCode) {
      ++width;
      // At 12 bits the limit is set to 4096, which the next free code never passes, so the width
      // stops at 12.
      maxCode = width == 12 ? 4096 : (1 << width) - 1;
    }
    // The last pixel adds no string, so no reset can follow it.
    if (i + 1 == pixels.size()) break;
    if (freeEntry >= 4095) {
      resets.emplace_back(i, width);
      expected.Put(256, width);
      width = 9;
      maxCode = 511;
      freeEntry = 258;
    } else {
      ++freeEntry;
    }
  }
  expected.Put(257, width);
  ASSERT_EQ(resets.size(), 1u);
  // The next free code climbs by one per pixel from 258 and reaches 4095 at pixel 3837. By then
  // the width has grown at 512, 1024 and 2048 to 12.
  EXPECT_EQ(resets[0], std::make_pair(size_t(4095 - 258), 12));  // 3838 literals before it
  EXPECT_EQ(ReadImageData(file, FirstDataOffset(8)).Codes, expected.Finish());

  // Decoding the file checks that the reset and the change of width agree with what a decoder
  // expects.
  TDecodedGif gif(file);
  ASSERT_TRUE(gif.Ok()) << gif.Error;
  EXPECT_EQ(Bytes(gif.Gif->SavedImages[0].RasterBits, gif.Gif->SavedImages[0].RasterBits + pixels.size()), pixels);
}

TEST(GIFWriter, LoopAndGraphicControlExtensionsPrecedeTheFrame) {
  TGIFImage image;
  TGIFSubImage& frame = AddIndexedFrame(image, 1, 1, {0}, 2);
  auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
  loop->SetLoops(0);
  frame.Extensions().Add(std::move(loop));
  auto gce = std::make_unique<TGIFGraphicControlExtension>(&frame);
  gce->SetDelay(10);
  frame.Extensions().Add(std::move(gce));

  const Bytes file = Save(image);
  // A file with extensions carries the GIF89a signature rather than GIF87a.
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 6), Text("GIF89a"));
  // The NETSCAPE2.0 sub-block holds id 1 and a loop count of 0, low byte first. The graphic
  // control block carries a delay of 10 in its little-endian delay field.
  const Bytes expected = Concat({{0x21, 0xFF, 0x0B},
                                 Text("NETSCAPE2.0"),
                                 {0x03, 0x01, 0x00, 0x00, 0x00},
                                 {0x21, 0xF9, 0x04, 0x00, 0x0A, 0x00, 0x00, 0x00},
                                 {0x2C}});
  EXPECT_EQ(Bytes(file.begin() + kHeaderSize, file.begin() + kHeaderSize + expected.size()), expected);
}

TEST(GIFWriter, LoopBufferSizeAddsItsSubBlock) {
  TGIFImage image;
  TGIFSubImage& frame = AddIndexedFrame(image, 1, 1, {0}, 2);
  auto loop = std::make_unique<TGIFAppExtNSLoop>(&frame);
  loop->SetLoops(3);
  loop->SetBufferSize(0x01020304);
  frame.Extensions().Add(std::move(loop));
  const Bytes file = Save(image);
  // Setting a buffer size adds a second sub-block: id 2 and the 32-bit value, low byte first,
  // before the terminator.
  const Bytes expected = Concat({{0x21, 0xFF, 0x0B},
                                 Text("NETSCAPE2.0"),
                                 {0x03, 0x01, 0x03, 0x00},
                                 {0x05, 0x02, 0x04, 0x03, 0x02, 0x01, 0x00, 0x2C}});
  EXPECT_EQ(Bytes(file.begin() + kHeaderSize, file.begin() + kHeaderSize + expected.size()), expected);
}

TEST(GIFWriter, SignatureFollowsTheVersion) {
  TGIFImage plain;
  AddIndexedFrame(plain, 1, 1, {0}, 2);
  const Bytes plainFile = Save(plain);
  EXPECT_EQ(Bytes(plainFile.begin(), plainFile.begin() + 6), Text("GIF87a"));

  TGIFImage sorted;
  AddIndexedFrame(sorted, 1, 1, {0}, 2).ColorMap().SetOptimized(true);
  const Bytes file = Save(sorted);
  EXPECT_EQ(Bytes(file.begin(), file.begin() + 6), Text("GIF89a"));
  // 0x20 is the sorted flag in the descriptor. It alone moves the signature to GIF89a.
  EXPECT_EQ(file[kHeaderSize + 9], 0x80 | 0x20);  // local table, sorted flag
}

TEST(GIFWriter, ImageWithoutFramesWritesNothing) {
  TGIFImage image;
  std::ostringstream out;
  // With no frames the version check fails before anything reaches the stream.
  EXPECT_EQ(ErrorOf([&] { image.SaveToStream(out); }), "Unsupported GIF version");
  EXPECT_TRUE(out.str().empty());

  const auto folder = FreshFolder("gif_writer_test_empty");
  const auto path = folder / "out.gif";
  EXPECT_EQ(ErrorOf([&] { image.SaveToFile(path.string()); }), "Unsupported GIF version");
  EXPECT_FALSE(std::filesystem::exists(path));
  { std::ofstream(path) << "older"; }
  EXPECT_EQ(ErrorOf([&] { image.SaveToFile(path.string()); }), "Unsupported GIF version");
  EXPECT_EQ(std::filesystem::file_size(path), 5u);
  std::filesystem::remove_all(folder);
}

TEST(GIFWriter, FailedSaveToFileKeepsTheOlderFileAndLeavesNoTemporary) {
  const auto folder = FreshFolder("gif_writer_test_fail");
  const auto path = folder / "out.gif";
  { std::ofstream(path) << "older"; }

  TGIFImage image;
  AddIndexedFrame(image, 2, 1, {0, 3}, 2);  // index 3 is not in the table
  EXPECT_EQ(ErrorOf([&] { image.SaveToFile(path.string()); }), "Color not in color table");
  EXPECT_EQ(std::filesystem::file_size(path), 5u);
  // Only out.gif remains in the folder, so no temporary file was left behind.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);

  // Putting index 1 in the table makes the same image save. The file on disk then matches the
  // stream output byte for byte.
  image.Images()[0]->Data()[1] = 1;
  image.SaveToFile(path.string());
  std::ifstream in(path, std::ios::binary);
  const Bytes written((std::istreambuf_iterator<char>(in)), {});
  EXPECT_EQ(written, Save(image));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder), {}), 1);
  std::filesystem::remove_all(folder);
}

TEST(GIFWriter, IndexOutsideTheTableFailsInBothCoders) {
  // Both LZW and RLE coding must reject index 4 against a 4-entry table.
  for (TGIFCompression compression : {gcLZW, gcRLE}) {
    TGIFImage image;
    image.SetCompression(compression);
    AddIndexedFrame(image, 3, 1, {0, 1, 4}, 4);
    std::ostringstream out;
    EXPECT_EQ(ErrorOf([&] { image.SaveToStream(out); }), "Color not in color table") << compression;
    // The header and descriptor written before the bad index stay in the stream.
    EXPECT_FALSE(out.str().empty());  // what was written stays
  }
}

TEST(GIFWriter, FramesOnTheGlobalTableHaveNoLocalTable) {
  TGIFImage image;
  for (int i = 0; i < 3; ++i) image.GlobalColorMap().Add(TableColor(i));
  // A colour count of 0 adds no local table, so the frame uses the global one.
  AddIndexedFrame(image, 2, 1, {0, 3}, 0);  // 3 colours: 2 bits, so index 3 is still valid
  TGIFSubImage& second = AddIndexedFrame(image, 2, 1, {2, 1}, 0);
  // 0xFF sets every descriptor flag. The writer must clear the local-table, interlace and size
  // bits, and keep bits 4 and 3.
  second.FImageDescriptor.PackedFields = 0xFF;  // stale bits: 7, 5 and 0-2 must be cleared
  second.SetInterlaced(false);

  const Bytes file = Save(image);
  // Byte 10 is the screen's packed field. Three colours round up to a 2-bit table, so the size
  // field is 1 and the resolution field is 1.
  EXPECT_EQ(file[10], 0x80 | (1 << 4) | 1);  // global table, resolution 1, size 2^2
  // The global table is padded to 4 entries, 12 bytes, so the first descriptor starts at byte 25.
  const size_t first = kHeaderSize + 12;     // after the padded 4-entry global table
  EXPECT_EQ(file[first + 9], 0x00);
  const TImageData data = ReadImageData(file, first + 10);
  EXPECT_EQ(data.MinCodeSize, 2);
  // The second frame's descriptor starts where the first frame's data ends. Its packed field is at
  // +9.
  EXPECT_EQ(file[data.End + 9], 0x18);  // bits 4 and 3 kept
  TDecodedGif gif(file);
  ASSERT_TRUE(gif.Ok()) << gif.Error;
  EXPECT_EQ(gif.Gif->SColorMap->ColorCount, 4);
  EXPECT_EQ(gif.Gif->SavedImages[0].RasterBits[1], 3);

  // Index 4 lies outside the 4-entry global table even after padding.
  image.Images()[0]->Data()[1] = 4;
  std::ostringstream out;
  EXPECT_EQ(ErrorOf([&] { image.SaveToStream(out); }), "Color not in color table");
}

TEST(GIFWriter, GlobalTableSizeFieldDescribesTheGlobalTable) {
  // A larger local table must not make decoders read a larger global table.
  TGIFImage image;
  image.GlobalColorMap().Add(TableColor(0));
  image.GlobalColorMap().Add(TableColor(1));
  AddIndexedFrame(image, 2, 2, {0, 1, 200, 255}, 256);
  const Bytes file = Save(image);
  // The size field stays 0, which describes the 2-entry global table. The resolution field of 7
  // reflects the 8-bit local table.
  EXPECT_EQ(file[10] & 0x07, 0);
  EXPECT_EQ(file[10] & 0x70, 7 << 4);
  TDecodedGif gif(file);
  ASSERT_TRUE(gif.Ok()) << gif.Error;
  EXPECT_EQ(gif.Gif->SColorMap->ColorCount, 2);
  EXPECT_EQ(gif.Gif->SavedImages[0].RasterBits[3], 255);
}

TEST(GIFWriter, EmptyFrameWritesOnlyItsExtensions) {
  TGIFImage image;
  AddIndexedFrame(image, 1, 1, {0}, 2);
  auto empty = std::make_unique<TGIFSubImage>(&image);
  empty->Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(empty.get()));
  image.Add(std::move(empty));
  const Bytes file = Save(image);
  // The first frame's coded data takes 5 bytes: the code size, the block length, 2 code bytes and
  // the terminator.
  const size_t second = FirstDataOffset(1) + 5;
  // The frame without pixels writes its loop extension and no descriptor, so the trailer follows
  // straight after.
  const Bytes expected = Concat({{0x21, 0xFF, 0x0B}, Text("NETSCAPE2.0"), {0x03, 0x01, 0x00, 0x00, 0x00, 0x3B}});
  EXPECT_EQ(Bytes(file.begin() + second, file.end()), expected);
}

TEST(GIFWriter, TextExtensionsCutLinesIntoSubBlocks) {
  TGIFImage image;
  TGIFSubImage& frame = AddIndexedFrame(image, 1, 1, {0}, 2);
  auto comment = std::make_unique<TGIFCommentExtension>(&frame);
  comment->FText = {std::string(300, 'x'), "", "ab"};
  frame.Extensions().Add(std::move(comment));
  auto text = std::make_unique<TGIFTextExtension>(&frame);
  text->FPlainTextExtension.Left = 0x0102;
  text->FPlainTextExtension.CellWidth = 8;
  text->FPlainTextExtension.TextBGColorIndex = 1;
  text->FText = {"hi"};
  frame.Extensions().Add(std::move(text));
  auto app = std::make_unique<TGIFUnknownAppExtension>(&frame);
  app->SetIdentifier("ABC");
  app->SetAuthentication("1.0x");
  app->FBlocks = {TGIFBlock{{9, 8}}, TGIFBlock{{7}}};
  frame.Extensions().Add(std::move(app));

  const Bytes file = Save(image);
  // The 300-character line is cut into blocks of 255 and 45. The empty line adds no block. The
  // plain text header puts Left 0x0102 low byte first. The identifier is padded with spaces to 8
  // bytes and the authentication cut to 3.
  const Bytes expected = Concat({{0x21, 0xFE, 255},
                                 Bytes(255, 'x'),
                                 {45},
                                 Bytes(45, 'x'),
                                 {2, 'a', 'b', 0},
                                 {0x21, 0x01, 12, 0x02, 0x01, 0, 0, 0, 0, 0, 0, 8, 0, 0, 1, 2, 'h', 'i', 0},
                                 {0x21, 0xFF, 0x0B},
                                 Text("ABC     1.0"),
                                 {2, 9, 8, 1, 7, 0, 0x2C}});
  EXPECT_EQ(Bytes(file.begin() + kHeaderSize, file.begin() + kHeaderSize + expected.size()), expected);
}

TEST(GIFWriter, SavingReportsProgressPerFrame) {
  TGIFImage image;
  for (int i = 0; i < 3; ++i) AddIndexedFrame(image, 1, 1, {0}, 2);
  std::vector<std::tuple<TProgressStage, int, bool>> events;
  image.OnProgress = [&](TGIFImage&, TProgressStage stage, int percent, bool redraw, const TGIFRect&,
                         const std::string& message) {
    EXPECT_EQ(message, "Saving...");
    events.emplace_back(stage, percent, redraw);
  };
  Save(image);
  // Percentages are rounded per frame: 1/3 gives 33 and 2/3 gives 67. Only the ending event asks
  // for a redraw.
  const std::vector<std::tuple<TProgressStage, int, bool>> expected = {{psStarting, 0, false},
                                                                       {psRunning, 33, false},
                                                                       {psRunning, 67, false},
                                                                       {psRunning, 100, false},
                                                                       {psEnding, 100, true}};
  EXPECT_EQ(events, expected);

  events.clear();
  // Index 9 is outside the second frame's 2-entry table, so the save fails partway.
  image.Images()[1]->Data()[0] = 9;
  EXPECT_THROW(Save(image), GIFException);
  ASSERT_FALSE(events.empty());
  // A failed save still ends with an ending event, at 0 percent and without a redraw.
  EXPECT_EQ(events.back(), std::make_tuple(psEnding, 0, false));
}

TEST(GIFWriter, BlockWriterBuffersAndRefusesReading) {
  std::ostringstream out;
  {
    TGIFWriter writer(out);
    const Bytes bytes(300, 7);
    writer.Write(bytes.data(), bytes.size());
    writer.WriteByte(1);
    // 301 bytes fill one 255-byte block, which goes out with its length byte. The other 46 bytes
    // wait in the buffer.
    EXPECT_EQ(out.str().size(), 256u);  // one full block so far
    char buffer[4];
    EXPECT_EQ(ErrorOf([&] { writer.Read(buffer, 4); }), "Invalid stream operation");
    EXPECT_EQ(ErrorOf([&] { writer.Seek(0, 0); }), "Invalid stream operation");
  }
  const std::string s = out.str();
  // The flushed block is its length byte 46 plus its data. No zero terminator follows.
  ASSERT_EQ(s.size(), 256u + 47u);  // the partial block is flushed on destruction
  EXPECT_EQ(uint8_t(s[0]), 255);
  EXPECT_EQ(uint8_t(s[256]), 46);
  EXPECT_EQ(uint8_t(s.back()), 1);
}

TEST(GIFWriter, HashStartIndexFromPartsMatchesTheKeyRule) {
  for (int prefix = 0; prefix < 4096; ++prefix)
    for (int index = 0; index < 256; ++index) {
      const uint32_t key = (uint32_t(prefix) << 8) | uint32_t(index);
      // The start index folds the 20-bit key. For example, prefix 1 and index 0 give key 256, and
      // 256 ^ 16 = 272, which is below 8009, so the start is 272.
      ASSERT_EQ(THashTable::StartIndex(prefix, uint8_t(index)), int(((key >> 4) ^ key) % 8009))
          << prefix << " " << index;
    }
}
