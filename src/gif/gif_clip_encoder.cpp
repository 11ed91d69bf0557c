#include "gif/gif_clip_encoder.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>

#include "gif/gif_clip_match.h"
#include "gif/gif_clip_palette.h"
#include "gif/gif_extensions.h"

namespace cw {

namespace {

// A shown pixel stays when it is at most this much (squared perceptual units)
// further from the new picture than the best palette colour: below what the eye
// sees in a moving picture, far above the flicker of a decoder's rounding.
float KeepSlack() {
  static const float slack = std::getenv("CW_SLACK") ? std::strtof(std::getenv("CW_SLACK"), nullptr) : 6.0f;
  return slack;
}

float Distance(const uint8_t* a, const uint8_t* b) {
  return PerceptualDistance(PerceptualPoint(a[0], a[1], a[2]), PerceptualPoint(b[0], b[1], b[2]));
}

}  // namespace

TClipGifEncoder::TClipGifEncoder(TGIFImage& gif, size_t memoryBudget) : FGif(gif), FMemoryBudget(memoryBudget) {}

void TClipGifEncoder::Add(const TBitmap& picture, int delay) {
  if (picture.BitsPerPixel() != 24 && picture.BitsPerPixel() != 32)
    throw GIFException(gif_msg::kUnsupportedObject);
  if (FPicturesAdded == 0) {
    FWidth = picture.Width();
    FHeight = picture.Height();
  } else if (picture.Width() != FWidth || picture.Height() != FHeight) {
    throw GIFException(gif_msg::kInvalidPixelCoordinates);
  }
  const size_t bytes = static_cast<size_t>(FWidth) * FHeight * 3;
  if (!FWaiting.empty() && (FWaiting.size() + 1) * bytes > FMemoryBudget) CloseStretch();

  TPicture waiting{std::vector<uint8_t>(bytes), delay};
  const int step = picture.BitsPerPixel() / 8;
  uint8_t* out = waiting.Rgb.data();
  for (int y = 0; y < FHeight; ++y) {
    const uint8_t* in = picture.ScanLine(y);
    for (int x = 0; x < FWidth; ++x, in += step, out += 3) {
      out[0] = in[2];  // bitmaps keep blue, green, red
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  FWaiting.push_back(std::move(waiting));
  ++FPicturesAdded;
}

void TClipGifEncoder::Finish() {
  if (!FWaiting.empty()) CloseStretch();
}

void TClipGifEncoder::CloseStretch() {
  TClipHistogram histogram;
  for (const TPicture& picture : FWaiting) histogram.AddPixels(picture.Rgb.data(), picture.Rgb.size() / 3);
  // One entry stays free for transparency, unless the pictures need all 256 exactly.
  std::vector<TColor> palette = histogram.HasExactColors() && histogram.ExactColors().size() == 256
                                    ? histogram.ExactColors()
                                    : BuildClipPalette(histogram, 255);
  const int transparentIndex = palette.size() < 256 ? static_cast<int>(palette.size()) : -1;
  TNearestColorCache nearest(palette);
  const bool firstStretch = FPicturesWritten == 0;
  for (const TPicture& picture : FWaiting) {
    WriteFrame(picture, palette, transparentIndex, nearest, firstStretch);
    ++FPicturesWritten;
    FGif.Progress(psRunning, FPicturesWritten * 100 / std::max(FPicturesAdded, 1), false, "Writing frames...");
  }
  FWaiting.clear();
}

void TClipGifEncoder::WriteFrame(const TPicture& picture, const std::vector<TColor>& palette, int transparentIndex,
                                 TNearestColorCache& nearest, bool firstStretch) {
  const size_t pixels = static_cast<size_t>(FWidth) * FHeight;
  std::vector<uint8_t> indices(pixels);
  std::vector<uint8_t> colours(palette.size() * 3);
  for (size_t i = 0; i < palette.size(); ++i) {
    colours[3 * i] = ColorRed(palette[i]);
    colours[3 * i + 1] = ColorGreen(palette[i]);
    colours[3 * i + 2] = ColorBlue(palette[i]);
  }
  const uint8_t* rgb = picture.Rgb.data();

  if (FShown.empty()) {  // the very first frame: every pixel is written
    FShown.resize(pixels * 3);
    for (size_t i = 0; i < pixels; ++i) {
      indices[i] = static_cast<uint8_t>(nearest.Nearest(rgb[3 * i], rgb[3 * i + 1], rgb[3 * i + 2]));
      std::memcpy(&FShown[3 * i], &colours[3 * indices[i]], 3);
    }
    AddFrame(0, 0, FWidth, FHeight, indices, palette, -1, firstStretch, picture.Delay);
    return;
  }

  // Mark what must change; keep the rest as shown.
  const float slack = transparentIndex >= 0 ? KeepSlack() : 0.0f;
  int left = FWidth, right = -1, top = FHeight, bottom = -1;
  std::vector<uint8_t> changed(pixels, 0);
  for (int y = 0; y < FHeight; ++y) {
    for (int x = 0; x < FWidth; ++x) {
      const size_t i = static_cast<size_t>(y) * FWidth + x;
      const uint8_t* source = rgb + 3 * i;
      const int index = nearest.Nearest(source[0], source[1], source[2]);
      indices[i] = static_cast<uint8_t>(index);
      const uint8_t* shown = &FShown[3 * i];
      const uint8_t* fresh = &colours[3 * index];
      if (std::memcmp(shown, fresh, 3) == 0) continue;
      if (slack > 0 && Distance(source, shown) <= Distance(source, fresh) + slack) continue;
      changed[i] = 1;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (right < 0) {  // nothing to show: the previous frame stays on screen longer
    TGIFSubImage* previous = FGif.Images()[FGif.Images().Count() - 1];
    if (TGIFGraphicControlExtension* control = previous->GraphicControlExtension())
      control->SetDelay(std::min(control->Delay() + picture.Delay, 0xFFFF));
    return;
  }

  const int width = right - left + 1, height = bottom - top + 1;
  std::vector<uint8_t> cropped(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(top + y) * FWidth + left + x;
      if (changed[i]) {
        cropped[static_cast<size_t>(y) * width + x] = indices[i];
        std::memcpy(&FShown[3 * i], &colours[3 * indices[i]], 3);
      } else {
        // Without a free entry the pixel is written again with its nearest colour.
        cropped[static_cast<size_t>(y) * width + x] =
            static_cast<uint8_t>(transparentIndex >= 0 ? transparentIndex : indices[i]);
        if (transparentIndex < 0) std::memcpy(&FShown[3 * i], &colours[3 * indices[i]], 3);
      }
    }
  }
  AddFrame(left, top, width, height, cropped, palette, transparentIndex, firstStretch, picture.Delay);
}

void TClipGifEncoder::AddFrame(int left, int top, int width, int height, const std::vector<uint8_t>& indices,
                               const std::vector<TColor>& palette, int transparentIndex, bool globalTable,
                               int delay) {
  if (FGif.Empty() && FGif.Width() == 0) {
    FGif.SetWidth(FWidth);
    FGif.SetHeight(FHeight);
  }
  auto frame = std::make_unique<TGIFSubImage>(&FGif);
  frame->SetBoundsRect(TGIFRect{left, top, left + width - 1, top + height - 1});
  std::memcpy(frame->Data(), indices.data(), indices.size());
  TGIFColorMap& colours = globalTable ? static_cast<TGIFColorMap&>(FGif.GlobalColorMap()) : frame->ColorMap();
  if (colours.Count() == 0) {
    for (TColor c : palette) colours.Add(c);
    if (palette.size() < 256) colours.Add(0);  // the transparent entry
  }
  const bool first = FGif.Empty();
  TGIFSubImage* added = FGif.Images()[FGif.Add(std::move(frame))];
  if (first) {
    auto loop = std::make_unique<TGIFAppExtNSLoop>(added);
    loop->SetLoops(0);
    added->Extensions().Add(std::move(loop));
  }
  auto control = std::make_unique<TGIFGraphicControlExtension>(added);
  control->SetDelay(std::clamp(delay, 0, 0xFFFF));
  control->SetDisposal(dmNoDisposal);
  if (transparentIndex >= 0) {
    control->SetTransparent(true);
    control->SetTransparentColorIndex(transparentIndex);
  }
  added->Extensions().Add(std::move(control));
}

}  // namespace cw
