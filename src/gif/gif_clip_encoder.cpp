#include "gif/gif_clip_encoder.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <utility>

#include "gif/gif_clip_match.h"
#include "gif/gif_clip_palette.h"
#include "gif/gif_extensions.h"
#include "gif/gif_lzw_choice.h"

namespace cw {

namespace {

// How far (squared perceptual units, luma levels squared) a pixel may drift from
// the best palette colour. Measured on photo, gradient, screen and grain clips:
// -- a pixel may take any colour within (1 + kRelativeSlack) times the nearest
//    colour's distance plus kAbsoluteSlack when that lets the LZW string grow;
// -- what is shown may stay (transparent) within (1 + kRelativeSlack) times that
//    distance; where the picture itself did not move since the picture before
//    (less than kStill apart: decoder flicker), within kStillSlack more. Slowly
//    moving gradients need the first rule tight, flickering screens the second.
// Exact pictures (at most 255 colours) use none of this.
constexpr float kRelativeSlack = 2.0f;
constexpr float kAbsoluteSlack = 2.0f;
constexpr float kStill = 0.3f;
constexpr float kStillSlack = 4.0f;

TPerceptualPoint PointOf(const uint8_t* rgb) { return PerceptualPoint(rgb[0], rgb[1], rgb[2]); }

}  // namespace

TClipGifEncoder::TClipGifEncoder(TGIFImage& gif, size_t memoryBudget) : FGif(gif), FMemoryBudget(memoryBudget) {}

void TClipGifEncoder::Add(const TBitmap& picture, int delay) {
  if (picture.BitsPerPixel() != 24 && picture.BitsPerPixel() != 32) throw GIFException(gif_msg::kUnsupportedObject);
  if (FPicturesAdded == 0) {
    FWidth = picture.Width();
    FHeight = picture.Height();
  } else if (picture.Width() != FWidth || picture.Height() != FHeight) {
    throw GIFException(gif_msg::kInvalidPixelCoordinates);
  }
  const size_t bytes = static_cast<size_t>(FWidth) * FHeight * 3;
  if (!FWaiting.empty() && (FWaiting.size() + 1) * bytes > FMemoryBudget) CloseStretch();

  uint8_t* const rgb = FStore.Allocate(bytes);
  const int step = picture.BitsPerPixel() / 8;
  uint8_t* out = rgb;
  for (int y = 0; y < FHeight; ++y) {
    const uint8_t* in = picture.ScanLine(y);
    for (int x = 0; x < FWidth; ++x, in += step, out += 3) {
      out[0] = in[2];  // bitmaps keep blue, green, red
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  // Counted now, while the picture is fresh in the cache (and the decoder's threads
  // work on the next one), rather than all at once at the end.
  FHistogram.AddPixels(rgb, bytes / 3);
  FWaiting.push_back({rgb, delay});
  ++FPicturesAdded;
}

void TClipGifEncoder::Finish() {
  if (!FWaiting.empty()) CloseStretch();
}

void TClipGifEncoder::CloseStretch() {
  const TClipHistogram histogram = std::exchange(FHistogram, TClipHistogram());
  // One entry stays free for transparency, unless the pictures need all 256 exactly.
  TStretch stretch;
  stretch.Palette = histogram.HasExactColors() && histogram.ExactColors().size() == 256
                        ? histogram.ExactColors()
                        : BuildClipPalette(histogram, 255, [this] { ReportProgress(); });
  stretch.TransparentIndex = stretch.Palette.size() < 256 ? static_cast<int>(stretch.Palette.size()) : -1;
  for (TColor c : stretch.Palette) {
    stretch.Points.push_back(PerceptualPoint(ColorRed(c), ColorGreen(c), ColorBlue(c)));
    stretch.Bytes.insert(stretch.Bytes.end(), {ColorRed(c), ColorGreen(c), ColorBlue(c)});
  }
  // Pictures that fit their palette exactly stay exact.
  if (!histogram.HasExactColors()) {
    stretch.Lossy = true;
  }
  TNearestColorCache nearest(stretch.Palette);
  const bool firstStretch = FPicturesWritten == 0;
  const size_t bytes = static_cast<size_t>(FWidth) * FHeight * 3;
  for (size_t k = 0; k < FWaiting.size(); ++k) {
    // The first picture of all has none before it (and its frame needs none).
    const uint8_t* previous = k > 0 ? FWaiting[k - 1].Rgb : FPrevious.empty() ? FWaiting[k].Rgb : FPrevious.data();
    WriteFrame(FWaiting[k], previous, stretch, nearest, firstStretch);
    ++FPicturesWritten;
    ReportProgress();
  }
  FPrevious.assign(FWaiting.back().Rgb, FWaiting.back().Rgb + bytes);
  FWaiting.clear();
  FStore.Clear();
}

void TClipGifEncoder::ReportProgress() {
  // The image's progress handler is where the caller may stop the work (by throwing).
  FGif.Progress(psRunning, FPicturesWritten * 100 / std::max(FPicturesAdded, 1), false, "Writing frames...");
}

void TClipGifEncoder::WriteFrame(const TPicture& picture, const uint8_t* previous, const TStretch& stretch,
                                 TNearestColorCache& nearest, bool firstStretch) {
  const size_t pixels = static_cast<size_t>(FWidth) * FHeight;
  const std::vector<TColor>& palette = stretch.Palette;
  const uint8_t* rgb = picture.Rgb;
  const bool firstFrame = FShown.empty();
  if (firstFrame) FShown.resize(pixels * 3);
  // The first frame covers the screen and needs no transparency.
  const int transparentIndex = firstFrame ? -1 : stretch.TransparentIndex;
  const bool lossy = stretch.Lossy;

  // What each pixel would best become, and whether what is shown may stay.
  std::vector<uint8_t>& best = FBest;
  std::vector<uint8_t>& mayStay = FMayStay;
  best.resize(pixels);
  mayStay.assign(pixels, 0);
  int left = FWidth, right = -1, top = FHeight, bottom = -1;
  for (int y = 0; y < FHeight; ++y) {
    int rowLeft = FWidth, rowRight = -1;
    for (int x = 0; x < FWidth; ++x) {
      const size_t i = static_cast<size_t>(y) * FWidth + x;
      const uint8_t* source = rgb + 3 * i;
      best[i] = static_cast<uint8_t>(nearest.Nearest(source[0], source[1], source[2]));
      if (!firstFrame) {
        const uint8_t* shown = &FShown[3 * i];
        if (std::memcmp(shown, &stretch.Bytes[3 * best[i]], 3) == 0) {
          mayStay[i] = 1;
          continue;
        }
        if (lossy && transparentIndex >= 0) {
          const TPerceptualPoint wanted = PointOf(source);
          const float slack = PerceptualDistance(wanted, PointOf(previous + 3 * i)) <= kStill ? kStillSlack : 0.0f;
          if (PerceptualDistance(wanted, PointOf(shown)) <=
              PerceptualDistance(wanted, stretch.Points[best[i]]) * (1 + kRelativeSlack) + slack) {
            mayStay[i] = 1;
            continue;
          }
        }
      }
      if (rowLeft == FWidth) rowLeft = x;
      rowRight = x;
    }
    if (rowRight < 0) continue;
    left = std::min(left, rowLeft), right = std::max(right, rowRight);
    top = std::min(top, y), bottom = y;
  }
  if (right < 0) {  // nothing to show: the previous frame stays on screen longer
    TGIFSubImage* last = FGif.Images()[FGif.Images().Count() - 1];
    if (TGIFGraphicControlExtension* control = last->GraphicControlExtension())
      control->SetDelay(std::min(control->Delay() + picture.Delay, 0xFFFF));
    return;
  }

  // Inside the changed rectangle, let the coder pick among the good enough colours.
  const int width = right - left + 1, height = bottom - top + 1;
  TPixelChoices& choices = FChoices;
  choices.Resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(top + y) * FWidth + left + x;
      const size_t c = static_cast<size_t>(y) * width + x;
      choices.Source[c] = PointOf(rgb + 3 * i);
      choices.Nearest[c] = best[i];
      const float nearest = PerceptualDistance(choices.Source[c], stretch.Points[best[i]]);
      choices.Limit[c] = lossy ? nearest * (1 + kRelativeSlack) + kAbsoluteSlack : nearest;
      choices.MayStay[c] = transparentIndex >= 0 && mayStay[i];
    }
  }
  std::vector<uint8_t>& cropped = FChosen;
  FChooser.Choose(choices, stretch.Points, transparentIndex, cropped);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t index = cropped[static_cast<size_t>(y) * width + x];
      if (index != transparentIndex)
        std::memcpy(&FShown[3 * (static_cast<size_t>(top + y) * FWidth + left + x)], &stretch.Bytes[3 * index], 3);
    }
  }
  AddFrame(left, top, width, height, cropped, palette, transparentIndex, firstStretch, picture.Delay);
}

void TClipGifEncoder::AddFrame(int left, int top, int width, int height, const std::vector<uint8_t>& indices,
                               const std::vector<TColor>& palette, int transparentIndex, bool globalTable, int delay) {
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
