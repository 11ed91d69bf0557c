// The optimizer on any frame sequence: the file written after Optimize (and
// OptimizeColorMap) shows the same pictures for the same time as the file
// written before, as giflib decodes and a viewer composites them.
#include <memory>
#include <vector>

#include "fuzz_input.h"
#include "gif/gif_optimize_fixtures.h"
#include "gif/gif_play.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace cw;
  using namespace cw::test;
  fuzz::TFuzzInput input(data, size);
  // 40 colours at most, so that one table of 255 holds every colour shown.
  Colors pool;
  for (int i = 0; i < 40; ++i) pool.push_back(MakeColor(uint8_t(i * 6), uint8_t(255 - i * 5), uint8_t(i * 37)));
  const TGIFOptimizeOptions options = input.Byte() & 1 ? TGIFOptimizeOptions{ooAll} : TGIFOptimizeOptions{23};
  const int width = input.Between(1, 12), height = input.Between(1, 10);

  TGIFImage image;
  std::vector<std::unique_ptr<TGIFGraphicControlExtension>> unappended;  // released before the image
  Colors global;
  for (int i = input.Between(0, 8); i > 0; --i) global.push_back(pool[input.Byte() % pool.size()]);
  for (TColor c : global) image.GlobalColorMap().Add(c);

  const int frames = input.Between(1, 6);
  for (int f = 0; f < frames && !input.Empty(); ++f) {
    const int left = f == 0 ? 0 : input.Between(0, width - 1), top = f == 0 ? 0 : input.Between(0, height - 1);
    const int w = f == 0 ? width : input.Between(1, width - left), h = f == 0 ? height : input.Between(1, height - top);
    const bool onGlobal = !global.empty() && (input.Byte() & 1);
    Colors table;
    if (!onGlobal)
      for (int i = input.Between(1, 12); i > 0; --i) table.push_back(pool[input.Byte() % pool.size()]);
    const int count = onGlobal ? static_cast<int>(global.size()) : static_cast<int>(table.size());
    Bytes indices;
    for (int i = 0; i < w * h; ++i) indices.push_back(static_cast<uint8_t>(input.Byte() % count));
    TGIFSubImage& frame = AddFrame(image, w, h, indices, table, left, top);
    if (f == 0) AddLoop(frame);

    const uint8_t control = input.Byte();
    static const int kDelays[] = {0, 3, 10, 30000, 65535};
    const TDisposalMethod disposal = static_cast<TDisposalMethod>(control & 3);
    const int delay = kDelays[(control >> 2) % 5];
    const bool transparent = control & 0x20;
    const int transparentIndex = input.Byte() % count;
    if (control & 0x40) {
      // Created for the frame but never appended: the file has no such block.
      auto block = std::make_unique<TGIFGraphicControlExtension>(&frame);
      block->SetDelay(delay);
      block->SetDisposal(disposal);
      if (transparent) {
        block->SetTransparent(true);
        block->SetTransparentColorIndex(transparentIndex);
      }
      unappended.push_back(std::move(block));
    } else if (!(control & 0x80)) {
      AddControl(frame, delay, disposal);
      if (transparent) MakeTransparent(frame, transparentIndex);
    }
  }

  if (image.Empty()) return 0;  // too few bytes for a frame
  bool loopsBefore = false, loopsAfter = false;
  const std::vector<TShown> before = Play(Save(image), &loopsBefore);
  fuzz::Check(!before.empty(), "giflib reads the file before optimising");
  image.Optimize(options, rmNone, dmNearest, 8);
  if (options == ooAll) image.OptimizeColorMap();
  const std::vector<TShown> after = Play(Save(image), &loopsAfter);
  fuzz::Check(after == before, "the optimised file shows the same pictures for the same time");
  return 0;
}
