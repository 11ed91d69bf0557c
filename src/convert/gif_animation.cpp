#include "convert/gif_animation.h"

#include <algorithm>
#include <memory>

#include "common/number_text.h"
#include "gif/gif_extensions.h"
#include "settings/settings_tables.h"

namespace cw {

void PrepareAnimation(TGIFImage& gif, const ConversionSettings& settings) {
  const int quality = settings.GifQuality;
  if (quality < 0 || quality >= kGifQualityCount) return;
  gif.SetColorReduction(kGifQualities[quality].Reduction);
  gif.SetDitherMode(GifDitherMode(quality, settings.GifDither));
}

namespace {

void UseBestQualityReduction(TGIFImage& gif, const ConversionSettings& settings) {
  if (settings.GifQuality == gqBestQuality) {
    gif.SetColorReduction(rmQuantizeWindows);
    gif.SetDitherMode(dmFloydSteinberg);
  }
}

int AttachExtensions(TGIFImage& gif, int index, ConversionSettings& settings) {
  TGIFSubImage* frame = gif.Images()[index];
  if (index == 0) {
    auto loop = std::make_unique<TGIFAppExtNSLoop>(frame);
    loop->SetLoops(0);
    frame->Extensions().Add(std::move(loop));
  }
  auto control = std::make_unique<TGIFGraphicControlExtension>(frame);
  // The GIF field holds 0..65535 hundredths; a negative or huge text must not wrap.
  control->SetDelay(std::clamp(settings.FrameDelayHundredths(), 0, 65535));
  settings.FrameDelay = FormatDecimal(settings.FrameDelayValue());
  frame->Extensions().Add(std::move(control));
  return index;
}

}  // namespace

int AddAnimationFrame(TGIFImage& gif, const TBitmap& picture, ConversionSettings& settings) {
  UseBestQualityReduction(gif, settings);
  return AttachExtensions(gif, gif.Add(picture), settings);
}

void ChooseFrameHolding(TGIFImage& gif, int64_t frames, int width, int height) {
  gif.SetFramesHeldCoded(frames * std::max(width, 0) * std::max(height, 0) > kHeldCodedAbove);
}

TFrameRecipe NextFrameRecipe(TGIFImage& gif, const ConversionSettings& settings) {
  UseBestQualityReduction(gif, settings);
  // Frames are held coded from the start only when the animation is long enough to
  // hold them all coded. Otherwise coding them here is mostly work thrown away: the
  // optimisation decodes every frame it crops or merges and codes it again, and the
  // write codes the others just as well.
  return TFrameRecipe{gif.ColorReduction(), gif.DitherMode(), gif.ReductionBits(), gif.FramesHeldCoded()};
}

int AppendAnimationFrame(TGIFImage& gif, std::unique_ptr<TGIFSubImage> frame, ConversionSettings& settings) {
  TGIFSubImage& placed = *frame;
  const int index = gif.Add(std::move(frame));
  // Placed again now that it belongs to the image, so the screen grows to hold it.
  placed.SetBoundsRect(placed.BoundsRect());
  return AttachExtensions(gif, index, settings);
}

void AddClipPicture(TClipGifEncoder& encoder, const TBitmap& picture, ConversionSettings& settings) {
  encoder.Add(picture, std::clamp(settings.FrameDelayHundredths(), 0, 65535));
  settings.FrameDelay = FormatDecimal(settings.FrameDelayValue());
}

void OptimizeAnimation(TGIFImage& gif, int gifQuality) {
  constexpr TGIFOptimizeOptions kBestQuality = OptimizeOptionBit(ooCrop) | OptimizeOptionBit(ooMerge) |
                                               OptimizeOptionBit(ooCleanup) | OptimizeOptionBit(ooReduceColors);
  if (gifQuality == gqBestQuality) {
    gif.Optimize(kBestQuality, rmNone, dmNearest, 8);
  } else if (gifQuality == gqSharedPalette) {
    gif.Optimize(OptimizeOptionBit(ooCleanup), rmNone, dmNearest, 8);
  } else {
    gif.Optimize(ooAll, rmNone, dmNearest, 8);
    gif.OptimizeColorMap();
  }
}

}  // namespace cw
