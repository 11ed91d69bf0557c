// The LZW coder round trip: any frame our writer codes, giflib decodes to the same
// indices, at every table size and frame shape.
#include "fuzz_input.h"
#include "gif/gif_writer_fixtures.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cw;
  fuzz::TFuzzInput input(data, size);
  const int colors = input.Between(1, 256);
  const int width = input.Between(1, 300);
  const uint8_t flags = input.Byte();
  const bool interlaced = flags & 1;
  const bool global = flags & 2;
  // Small colour counts make long strings: index bytes are folded into the table.
  test::Bytes pixels;
  while (!input.Empty()) pixels.push_back(static_cast<uint8_t>(input.Byte() % colors));
  if (pixels.empty()) pixels.push_back(0);
  const int height = static_cast<int>((pixels.size() + width - 1) / width);
  pixels.resize(static_cast<size_t>(width) * height, 0);

  TGIFImage image;
  if (global)
    for (int i = 0; i < colors; ++i) image.GlobalColorMap().Add(test::TableColor(i));
  test::AddIndexedFrame(image, width, height, pixels, global ? 0 : colors, interlaced);
  const test::Bytes file = test::Save(image);
  test::TDecodedGif gif(file);
  fuzz::Check(gif.Ok(), "giflib reads the file");
  const SavedImage& frame = gif.Gif->SavedImages[0];
  fuzz::Check(frame.ImageDesc.Width == width && frame.ImageDesc.Height == height, "frame size");
  // Interlacing may or may not survive on a local table; either way giflib's slurp
  // puts the rows in picture order.
  const test::Bytes decoded(frame.RasterBits, frame.RasterBits + pixels.size());
  fuzz::Check(decoded == pixels, "decoded indices equal the frame's");
  return 0;
}
