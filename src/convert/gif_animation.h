// The animated GIF a run builds: frames with their delay and the loop extension,
// then the optimisation its quality asks for, and the write.
#pragma once

#include <string>

#include <memory>

#include "common/bitmap.h"
#include "convert/frame_reducer.h"
#include "settings/conversion_settings.h"
#include "gif/gif_clip_encoder.h"
#include "gif/gif_image.h"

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
