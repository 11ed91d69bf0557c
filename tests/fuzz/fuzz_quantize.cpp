// Colour reduction and dithering on any true-colour picture with any settings:
// a frame is made (or the settings refused with the model's message), and every
// pixel of it indexes its table.
#include "common/bitmap.h"
#include "fuzz_input.h"
#include "gif/gif_image.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cw;
  fuzz::TFuzzInput input(data, size);
  const int width = input.Between(1, 64), height = input.Between(1, 64);
  const auto reduction = static_cast<TColorReduction>(input.Between(rmNone, rmQuantizeWindows));
  const auto dither = static_cast<TDitherMode>(input.Between(dmNearest, dmBurkes));
  const int bits = input.Between(1, 9);
  const int bitsPerPixel = input.Byte() & 1 ? 32 : 24;
  TBitmap picture(width, height, bitsPerPixel);
  // A few colours repeated, or every byte its own, as the input says.
  const int palette = input.Between(0, 300);
  std::vector<TRGBQuad> colours;
  for (int i = 0; i < palette; ++i) colours.push_back(MakeRGBQuad(input.Byte(), input.Byte(), input.Byte()));
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      picture.SetPixel(x, y,
                       colours.empty() ? MakeRGBQuad(input.Byte(), input.Byte(), input.Byte())
                                       : colours[input.Byte() % colours.size()]);

  TGIFImage image;
  image.SetColorReduction(reduction);
  image.SetDitherMode(dither);
  try {
    image.SetReductionBits(bits);
  } catch (const GIFException&) {
    fuzz::Check(bits < 3 || bits > 8, "reduction bits 3..8 are accepted");
  }
  try {
    image.Add(picture);
  } catch (const GIFException&) {
    fuzz::Check(reduction == rmNone, "only a picture of more than 256 colours without reduction is refused");
    return 0;
  }
  TGIFSubImage& frame = *image.Images()[0];
  fuzz::Check(frame.Width() == width && frame.Height() == height, "frame size");
  const int count = frame.ActiveColorMap().Count();
  fuzz::Check(count >= 1 && count <= 256, "table size");
  for (int i = 0; i < frame.DataSize(); ++i) fuzz::Check(frame.Data()[i] < count, "pixel indexes the table");
  return 0;
}
