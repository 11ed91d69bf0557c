// Plays a GIF file as a viewer shows it, for comparing files that must look the
// same: the pictures shown over time, decoded by giflib.
#pragma once

#include <gif_lib.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <vector>

#include "gif_writer_fixtures.h"

namespace cw::test {

inline constexpr uint32_t kBackground = 0xFF000000;  // no frame has painted this pixel

// One displayed picture and how long it stays, in hundredths.
struct TShown {
  std::vector<uint32_t> Canvas;
  int64_t Delay;
  friend bool operator==(const TShown&, const TShown&) = default;
  friend void PrintTo(const TShown& shown, std::ostream* out) {
    *out << "picture for " << shown.Delay << ":";
    for (uint32_t c : shown.Canvas) *out << ' ' << std::hex << c << std::dec;
  }
};

// Plays the file: each frame is drawn over the canvas (its transparent pixels leave
// it alone), shown for its delay, then disposed of. Consecutive equal pictures are
// joined, so only what is seen, and for how long, is compared.
// An empty list when giflib cannot read the file.
inline std::vector<TShown> Play(const Bytes& file, bool* loops) {
  TDecodedGif gif(file);
  std::vector<TShown> shown;
  if (!gif.Ok()) return shown;
  const int width = gif.Gif->SWidth, height = gif.Gif->SHeight;
  std::vector<uint32_t> canvas(static_cast<size_t>(width) * height, kBackground);
  for (int i = 0; i < gif.Gif->ImageCount; ++i) {
    const SavedImage& image = gif.Gif->SavedImages[i];
    GraphicsControlBlock gcb{DISPOSAL_UNSPECIFIED, false, 0, NO_TRANSPARENT_COLOR};
    DGifSavedExtensionToGCB(gif.Gif, i, &gcb);
    const ColorMapObject* map = image.ImageDesc.ColorMap ? image.ImageDesc.ColorMap : gif.Gif->SColorMap;
    const std::vector<uint32_t> before = canvas;
    const GifImageDesc& d = image.ImageDesc;
    for (int y = 0; y < d.Height; ++y)
      for (int x = 0; x < d.Width; ++x) {
        const int index = image.RasterBits[y * d.Width + x];
        if (index == gcb.TransparentColor || d.Left + x >= width || d.Top + y >= height) continue;
        const GifColorType c = map->Colors[index];
        canvas[static_cast<size_t>(d.Top + y) * width + d.Left + x] = MakeColor(c.Red, c.Green, c.Blue);
      }
    if (!shown.empty() && shown.back().Canvas == canvas) shown.back().Delay += gcb.DelayTime;
    else shown.push_back(TShown{canvas, gcb.DelayTime});
    if (gcb.DisposalMode == DISPOSE_BACKGROUND) {
      for (int y = d.Top; y < std::min(height, d.Top + d.Height); ++y)
        for (int x = d.Left; x < std::min(width, d.Left + d.Width); ++x)
          canvas[static_cast<size_t>(y) * width + x] = kBackground;
    } else if (gcb.DisposalMode == DISPOSE_PREVIOUS) {
      canvas = before;
    }
  }
  if (shown.size() == 1) shown[0].Delay = 0;  // a still picture: its delay means nothing
  *loops = false;
  const SavedImage& first = gif.Gif->SavedImages[0];
  for (int e = 0; e < first.ExtensionBlockCount; ++e) {
    const ExtensionBlock& block = first.ExtensionBlocks[e];
    if (block.Function == APPLICATION_EXT_FUNC_CODE && block.ByteCount == 11 &&
        std::memcmp(block.Bytes, "NETSCAPE2.0", 11) == 0)
      *loops = true;
  }
  return shown;
}

}  // namespace cw::test
