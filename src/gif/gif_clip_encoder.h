// Animated GIF frames that share one palette per stretch of pictures (the whole
// clip unless it outgrows the memory budget): the palette is built from every
// picture of the stretch (gif_clip_palette.h), each pixel takes its nearest
// palette colour, and a pixel whose shown colour is still close enough to the
// new picture is left transparent, so that still areas cost (almost) nothing.
// Each frame is cropped to what changed; a frame that changes nothing is dropped
// and its delay given to the frame before. Frames are held coded (about their
// size in the file) as soon as they are made.
//
// The level (gif_clip_level.h) trades picture for bytes; with a size limit, each
// stretch takes the best level (in quarter steps) whose frames fit its share of the
// limit: a sample of its pictures coded at a few levels guides the real codings,
// which correct it; the best coding that fit is set aside, not coded again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <vector>

#include "common/bitmap.h"
#include "gif/gif_clip_level.h"
#include "gif/gif_clip_match.h"
#include "gif/gif_clip_palette.h"
#include "gif/gif_image.h"
#include "gif/gif_lzw_choice.h"
#include "gif/gif_picture_store.h"

namespace cw {

// Raised by Finish when even the smallest level cannot meet the size limit;
// nothing has been added to the image then.
class TClipSizeUnreachable : public GIFException {
 public:
  TClipSizeUnreachable(int64_t limit, int64_t smallest);
  int64_t Limit() const { return FLimit; }
  // About the size of the whole file at the smallest level.
  int64_t Smallest() const { return FSmallest; }

 private:
  int64_t FLimit, FSmallest;
};

class TClipGifEncoder {
 public:
  // Pictures are held as RGB until a stretch is closed; a stretch is closed when
  // the pictures waiting would pass `memoryBudget` bytes, and at Finish.
  static constexpr size_t kDefaultMemoryBudget = size_t{512} << 20;

  // Frames go into `gif`, which must be empty and outlive the encoder's use.
  explicit TClipGifEncoder(TGIFImage& gif, size_t memoryBudget = kDefaultMemoryBudget);

  // From kClipLevelSmallest to kClipLevelBest (the default); set before the first Add.
  void SetLevel(int level) { FLevel = level; }
  // A limit for the whole file in bytes (0: none), and how many pictures the clip
  // will have (each stretch gets its share of the limit by its pictures); set before
  // the first Add. The limit then chooses the level, at most the one set.
  void SetMaxSize(int64_t bytes, int64_t expectedPictures);

  // Adds a 24- or 32-bit picture shown for `delay` hundredths of a second. Every
  // picture must have the size of the first ("Invalid pixel coordinates" if not).
  void Add(const TBitmap& picture, int delay);

  // Writes the pictures still waiting as frames. The first frame carries the
  // NETSCAPE loop extension (for ever) before its graphic control extension.
  // The image's progress event is raised (psRunning) while the palette is built
  // and after every frame; an exception thrown from it stops the work there.
  // Throws TClipSizeUnreachable when the size limit cannot be met.
  void Finish();

  int PicturesAdded() const { return FPicturesAdded; }
  // The level the frames were made with (the lowest, when a limit chose per stretch).
  int LevelUsed() const { return FLevelUsed; }

 private:
  struct TPicture {
    size_t Number;  // in FStore: Width * Height * 3 bytes of RGB, top row first
    int Delay;
  };
  // Coded frames held in memory up to this many bytes; the rest wait in a file. A
  // write per frame costs little, and a small bound keeps the peak of a long clip
  // that of its first minute.
  static constexpr int64_t kHeldCoded = int64_t{8} << 20;
  // One palette and what goes with it.
  struct TStretch {
    std::vector<TColor> Palette;
    std::vector<TPerceptualPoint> Points;  // of the palette's entries
    std::vector<uint8_t> Bytes;            // RGB of the palette's entries
    int TransparentIndex = -1;             // -1: all 256 entries are colours
    bool Exact = false;                    // the pictures fit the palette exactly
    std::unique_ptr<TNearestColorCache> Nearest;
  };
  // What one frame carries to the next, and the working memory of MakeFrame.
  struct TFrameState {
    std::vector<uint8_t> Shown;  // RGB of what a viewer shows; empty before the first frame
    std::vector<uint8_t> Best, MayStay, Chosen;
    TPixelChoices Choices;
    TIndexChooser Chooser;
  };
  struct TFrameRect {
    int Left, Top, Width, Height, TransparentIndex;
  };

  void CloseStretch();
  void ReportProgress();
  TStretch& Stretch();  // the waiting pictures' palette, made on first use
  const uint8_t* Rgb(size_t k) { return FStore.Picture(FWaiting[k].Number); }
  const uint8_t* PreviousOf(size_t k);
  // Writes the waiting pictures as frames at the level whose bytes come nearest under
  // `target` (within 10 % where it can be reached).
  void FitStretch(int64_t target, bool firstStretch);
  // Follows a coding aimed at a target: stops it once it passes the target, or once
  // the bytes so far foresee a whole far from it.
  struct TWatch {
    int64_t Target;
    const std::vector<int64_t>* Estimates;  // the sample's bytes at the level, after each picture
    bool Judge;                             // whether to stop on a projection
    bool MayClimb;                          // whether a higher step is left to try (else only stop over)
    size_t Coded = 0;                       // pictures written
    int64_t First = 0;                      // bytes of the first picture's frame
    double Projected = 0;                   // the whole stretch's bytes foreseen, once judged
    // After picture k, with `bytes` written so far: whether to stop.
    bool Stop(size_t k, int64_t bytes);
  };
  // Writes the waiting pictures as frames at a step of the level scale (a level is
  // kStepsPerLevel steps); answers the bytes they add to the file.
  int64_t WriteStretch(int step, bool firstStretch, TWatch* watch = nullptr);
  // About the bytes the waiting pictures would add to the file at `step`, after
  // each of them (from the sample).
  std::vector<int64_t> EstimateStretch(int step, bool firstStretch);
  // The sample's bytes at `step` after each picture: coded on the sample, or, between
  // two near steps that were, interpolated.
  const std::vector<int64_t>& Sampled(int step, bool firstStretch);
  // About the bytes of the stretch at `step`: the sample's estimate scaled by what
  // the codings so far found.
  double Model(int step, bool firstStretch);
  // The best step between `fits` and `over` (both excluded, fits may be 0) whose
  // modelled bytes fit `target` with a margin.
  int ChooseLevel(int64_t target, bool firstStretch, int fits, int over);
  // The highest step between `fits` and `over` whose modelled bytes are at most `aim`
  // (at least fits + 1).
  int HighestModelled(double aim, bool firstStretch, int fits, int over);
  // Makes the frame of picture `number` in `state.Chosen`; false when nothing changes.
  bool MakeFrame(const uint8_t* rgb, const uint8_t* previous, int64_t number, TStretch& stretch,
                 const TClipLevel& level, TFrameState& state, TFrameRect& rect, int screenWidth,
                 int screenHeight) const;
  // The rows of the waiting pictures a trial of a level works on.
  void TakeSample();
  int64_t AddFrame(const TFrameRect& rect, const std::vector<uint8_t>& indices, const std::vector<TColor>& palette,
                   bool globalTable, int delay);

  TGIFImage& FGif;
  size_t FMemoryBudget;
  int FLevel = kClipLevelBest;
  int FLevelUsed = kClipLevelBest;
  int64_t FMaxSize = 0;
  int64_t FExpectedPictures = 0;
  int64_t FBytesWritten = 0;  // of the file so far, by the frames made and the header
  bool FUnreachable = false;
  int64_t FSmallest = 0;
  int FWidth = 0, FHeight = 0;
  int FPicturesAdded = 0;
  int FPicturesWritten = 0;
  std::vector<TPicture> FWaiting;
  TPictureStore FStore;       // the waiting pictures' RGB
  TClipHistogram FHistogram;  // of the pictures waiting
  std::unique_ptr<TStretch> FStretch;
  std::map<int, std::vector<int64_t>> FEstimates;  // the sample's bytes by step, after each picture
  std::map<int, double> FRatios;                   // coded bytes against the sample's, by step
  std::vector<int> FSampleRows;                    // of the pictures, top to bottom
  std::vector<uint8_t> FSample;                    // those rows of the picture before and of each waiting one
  std::vector<uint8_t> FSampleShown;               // those rows of the screen before the stretch
  std::vector<uint8_t> FPrevious;                  // RGB of the last picture of the stretch before
  TFrameState FState;
  std::vector<uint8_t> FSmoothed;  // the picture being made, smoothed over time
  int64_t FHeldCoded = 0;
  std::shared_ptr<TSpillFile> FSpill;
};

}  // namespace cw
