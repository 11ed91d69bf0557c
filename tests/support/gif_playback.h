// An animated GIF played the way a viewer shows it, decoded by giflib: every
// frame drawn over what the frames before left on the screen (transparent pixels
// keep it; this program's frames never ask for another disposal), with the delay
// of each frame and how many of its pixels were transparent.
#pragma once

#include <gif_lib.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace cw::test {

struct TPlayedFrame {
  std::vector<uint8_t> Screen;  // RGB of the whole logical screen after this frame
  int Left = 0, Top = 0, Width = 0, Height = 0;
  int Delay = 0;               // hundredths
  long TransparentPixels = 0;  // of the frame's own rectangle
  int Disposal = 0;
  bool LocalTable = false;
};

struct TPlayedGif {
  bool Ok = false;
  std::string Error;
  int Width = 0, Height = 0;
  std::vector<TPlayedFrame> Frames;
};

inline TPlayedGif PlayGif(const std::string& fileName) {
  TPlayedGif played;
  int error = 0;
  GifFileType* gif = DGifOpenFileName(fileName.c_str(), &error);
  if (!gif) {
    played.Error = GifErrorString(error);
    return played;
  }
  const std::unique_ptr<GifFileType, void (*)(GifFileType*)> closer(gif, [](GifFileType* g) {
    int ignored;
    DGifCloseFile(g, &ignored);
  });
  if (DGifSlurp(gif) != GIF_OK) {
    played.Error = GifErrorString(gif->Error);
    return played;
  }
  played.Width = gif->SWidth;
  played.Height = gif->SHeight;
  std::vector<uint8_t> screen(static_cast<size_t>(gif->SWidth) * gif->SHeight * 3, 0);
  for (int i = 0; i < gif->ImageCount; ++i) {
    const SavedImage& image = gif->SavedImages[i];
    const GifImageDesc& desc = image.ImageDesc;
    const ColorMapObject* map = desc.ColorMap ? desc.ColorMap : gif->SColorMap;
    GraphicsControlBlock control{};
    control.TransparentColor = NO_TRANSPARENT_COLOR;
    DGifSavedExtensionToGCB(gif, i, &control);
    TPlayedFrame frame{{},
                       desc.Left,
                       desc.Top,
                       desc.Width,
                       desc.Height,
                       control.DelayTime,
                       0,
                       control.DisposalMode,
                       desc.ColorMap != nullptr};
    if (!map || desc.Left + desc.Width > gif->SWidth || desc.Top + desc.Height > gif->SHeight) {
      played.Error = "frame " + std::to_string(i) + " has no table or lies off the screen";
      return played;
    }
    for (int y = 0; y < desc.Height; ++y) {
      for (int x = 0; x < desc.Width; ++x) {
        const int index = image.RasterBits[static_cast<size_t>(y) * desc.Width + x];
        if (index == control.TransparentColor) {
          ++frame.TransparentPixels;
          continue;
        }
        if (index >= map->ColorCount) {
          played.Error = "index outside the table";
          return played;
        }
        uint8_t* out = &screen[(static_cast<size_t>(desc.Top + y) * gif->SWidth + desc.Left + x) * 3];
        out[0] = map->Colors[index].Red;
        out[1] = map->Colors[index].Green;
        out[2] = map->Colors[index].Blue;
      }
    }
    frame.Screen = screen;
    played.Frames.push_back(std::move(frame));
  }
  played.Ok = true;
  return played;
}

}  // namespace cw::test
