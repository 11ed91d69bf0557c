// Animated GIF frames that share one palette per stretch of pictures (the whole
// clip unless it outgrows the memory budget): the palette is built from every
// picture of the stretch (gif_clip_palette.h), each pixel takes its nearest
// palette colour, and a pixel whose shown colour is still close enough to the
// new picture is left transparent, so that still areas cost (almost) nothing.
// Each frame is cropped to what changed; a frame that changes nothing is dropped
// and its delay given to the frame before.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "common/bitmap.h"
#include "gif/gif_clip_palette.h"
#include "gif/gif_image.h"
#include "gif/gif_lzw_choice.h"
#include "gif/gif_picture_store.h"

namespace cw {

class TClipGifEncoder {
 public:
  // Pictures are held as RGB until a stretch is closed; a stretch is closed when
  // the pictures waiting would pass `memoryBudget` bytes, and at Finish.
  static constexpr size_t kDefaultMemoryBudget = size_t{512} << 20;

  // Frames go into `gif`, which must be empty and outlive the encoder's use.
  explicit TClipGifEncoder(TGIFImage& gif, size_t memoryBudget = kDefaultMemoryBudget);

  // Adds a 24- or 32-bit picture shown for `delay` hundredths of a second. Every
  // picture must have the size of the first ("Invalid pixel coordinates" if not).
  void Add(const TBitmap& picture, int delay);

  // Writes the pictures still waiting as frames. The first frame carries the
  // NETSCAPE loop extension (for ever) before its graphic control extension.
  // The image's progress event is raised (psRunning) while the palette is built
  // and after every frame; an exception thrown from it stops the work there.
  void Finish();

  int PicturesAdded() const { return FPicturesAdded; }

 private:
  struct TPicture {
    const uint8_t* Rgb;  // Width * Height * 3, top row first, in FStore
    int Delay;
  };
  // One palette and what goes with it.
  struct TStretch {
    std::vector<TColor> Palette;
    std::vector<TPerceptualPoint> Points;  // of the palette's entries
    std::vector<uint8_t> Bytes;            // RGB of the palette's entries
    int TransparentIndex = -1;             // -1: all 256 entries are colours
    bool Lossy = false;                    // false: pictures that fit the palette stay exact
  };
  void CloseStretch();
  void ReportProgress();
  void WriteFrame(const TPicture& picture, const uint8_t* previous, const TStretch& stretch,
                  class TNearestColorCache& nearest, bool firstStretch);
  void AddFrame(int left, int top, int width, int height, const std::vector<uint8_t>& indices,
                const std::vector<TColor>& palette, int transparentIndex, bool globalTable, int delay);

  TGIFImage& FGif;
  size_t FMemoryBudget;
  int FWidth = 0, FHeight = 0;
  int FPicturesAdded = 0;
  int FPicturesWritten = 0;
  std::vector<TPicture> FWaiting;
  TPictureStore FStore;            // the waiting pictures' RGB
  TClipHistogram FHistogram;       // of the pictures waiting
  std::vector<uint8_t> FPrevious;  // RGB of the last picture of the stretch before
  std::vector<uint8_t> FShown;     // RGB of what a viewer shows after the frames written so far
  // Working memory of WriteFrame, kept from frame to frame.
  std::vector<uint8_t> FBest, FMayStay, FChosen;
  TPixelChoices FChoices;
  TIndexChooser FChooser;
};

}  // namespace cw
