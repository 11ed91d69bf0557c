// The animated GIF a run builds: frames with their delay and the loop extension,
// then the optimisation its quality asks for, and the write.
#pragma once

#include <cstdint>
#include <string>

#include <memory>

#include "common/bitmap.h"
#include "convert/frame_reducer.h"
#include "gif/gif_clip_encoder.h"
#include "gif/gif_image.h"
#include "settings/conversion_settings.h"

namespace cw {

// Sets the colour reduction and dither mode the image is created with for the
// GIF quality (the GIF quality and dither flag of the settings).
void PrepareAnimation(TGIFImage& gif, const ConversionSettings& settings);

// Adds `picture` as the next frame and answers its index. Best quality reduces
// every picture with the Windows quantizer and Floyd-Steinberg. Frame 0 gets the
// NETSCAPE loop extension (for ever) before its graphic control extension; every
// frame's delay is the parsed FrameDelay × 100, ties to even, and FrameDelay is
// rewritten in its normalised form ("0.10" -> "0.1").
int AddAnimationFrame(TGIFImage& gif, const TBitmap& picture, ConversionSettings& settings);

// Above this many bytes of indices for the whole animation, its frames are held
// coded between the optimisation steps (TGIFImage::SetFramesHeldCoded): memory
// then no longer grows with the length of the clip, for a coding per step.
constexpr int64_t kHeldCodedAbove = int64_t{256} << 20;

// Chooses how the frames of an animation of `frames` pictures of width x height
// are held while it is built and optimised.
void ChooseFrameHolding(TGIFImage& gif, int64_t frames, int width, int height);

// The same in two steps, for frames made away from the image: how the next
// picture is to be reduced (this also sets the image's reduction as AddAnimationFrame
// does), and the appending of the finished frame with its extensions.
TFrameRecipe NextFrameRecipe(TGIFImage& gif, const ConversionSettings& settings);
int AppendAnimationFrame(TGIFImage& gif, std::unique_ptr<TGIFSubImage> frame, ConversionSettings& settings);

// The shared-palette quality: the picture waits in the clip encoder, with the
// same delay (and FrameDelay rewrite) as AddAnimationFrame gives a frame.
void AddClipPicture(TClipGifEncoder& encoder, const TBitmap& picture, ConversionSettings& settings);

// Shrinks the image as its quality asks: best quality crops, merges, cleans up and
// reduces colours; the shared-palette quality, already cropped and merged by its
// encoder, is only cleaned up; the other qualities also optimise the colour maps,
// then merge them into one global table.
void OptimizeAnimation(TGIFImage& gif, int gifQuality);

}  // namespace cw
