// Helpers of the optimiser tests: frames from indices and colour lists, their graphic
// control and looping blocks, and their pixels read back.
#pragma once

#include <cstring>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "gif/gif_image.h"
#include "gif_writer_fixtures.h"

namespace cw::test {

using Colors = std::vector<TColor>;

// Appends a frame with the given indices; `colors` becomes its local table (none when empty).
inline TGIFSubImage& AddFrame(TGIFImage& image, int width, int height, const Bytes& indices, const Colors& colors,
                              int left = 0, int top = 0) {
  auto frame = std::make_unique<TGIFSubImage>(&image);
  frame->SetBoundsRect(TGIFRect{left, top, left + width - 1, top + height - 1});
  std::memcpy(frame->Data(), indices.data(), indices.size());
  for (TColor c : colors) frame->ColorMap().Add(c);
  TGIFSubImage& result = *frame;
  image.Add(std::move(frame));
  return result;
}

inline TGIFGraphicControlExtension& AddControl(TGIFSubImage& frame, int delay, TDisposalMethod disposal = dmNone) {
  auto gce = std::make_unique<TGIFGraphicControlExtension>(&frame);
  gce->SetDelay(delay);
  gce->SetDisposal(disposal);
  TGIFGraphicControlExtension& result = *gce;
  frame.Extensions().Add(std::move(gce));
  return result;
}

inline void MakeTransparent(TGIFSubImage& frame, int index) {
  TGIFGraphicControlExtension* gce = frame.GraphicControlExtension();
  if (!gce) gce = &AddControl(frame, 0);
  gce->SetTransparent(true);
  gce->SetTransparentColorIndex(index);
}

inline void AddLoop(TGIFSubImage& frame) { frame.Extensions().Add(std::make_unique<TGIFAppExtNSLoop>(&frame)); }

inline Bytes PixelsOf(const TGIFSubImage& frame) { return Bytes(frame.Data(), frame.Data() + frame.DataSize()); }

// The colour of every pixel through the frame's active table.
inline Colors PixelColors(TGIFSubImage& frame) {
  Colors colors;
  for (uint8_t p : PixelsOf(frame)) colors.push_back(ToColor(frame.ActiveColorMap().Entry(p)));
  return colors;
}

inline Colors ColorsOf(const TGIFColorMap& map) {
  Colors colors;
  for (int i = 0; i < map.Count(); ++i) colors.push_back(ToColor(map.Entry(i)));
  return colors;
}

inline constexpr TColor kRed = MakeColor(255, 0, 0), kGreen = MakeColor(0, 255, 0), kBlue = MakeColor(0, 0, 255),
                        kWhite = MakeColor(255, 255, 255), kBlack = MakeColor(0, 0, 0);

}  // namespace cw::test
