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
// limit (gif_clip_size_limit.cpp): a sample of its pictures coded at a few levels
// guides the real codings, which correct it. Codings are made apart from the image,
// two at once where there are two cores, and the best that fit joins it.
#pragma once

#include <atomic>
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

  // A size limit chooses among quarter levels: near the smallest file, and on pictures
  // that change little, one whole level can halve the file.
  static constexpr int kStepsPerLevel = 4;

  int PicturesAdded() const { return FPicturesAdded; }
  // The level the frames were made with (the lowest, when a limit chose per stretch).
  int LevelUsed() const { return FLevelUsed; }

 private:
  struct TPicture {
    size_t Number;  // in FStore: Width * Height * 3 bytes of RGB, top row first
    int Delay;
  };
  // Bytes of a frame besides its coded data: image descriptor and graphic control block.
  static constexpr int64_t kFrameOverhead = 10 + 8;
  // Header, logical screen, loop extension and trailer, without the colour table.
  static constexpr int64_t kFileOverhead = 6 + 7 + 19 + 1;
  static constexpr int64_t kGlobalTable = 3 * 256;  // at most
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
  };
  // What a thread making frames keeps for itself: two make frames at once when a
  // size limit tries two levels, or codes the sample in halves.
  static constexpr int kWorkers = 2;
  struct TWorker {
    std::unique_ptr<TNearestColorCache> Nearest;  // of the stretch's palette
    TPictureStore::TReader Reader;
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
  // The waiting pictures coded at one step of the level scale (a level is
  // kStepsPerLevel steps), apart from the image, so that a size limit can try two
  // at once and keep the best; a kept coding's frames join the image.
  struct TCoding {
    int Step = 0;  // 0: none
    std::vector<std::unique_ptr<TGIFSubImage>> Frames;
    TFrameState State;              // starts from what the stretch before left shown
    std::vector<uint8_t> Smoothed;  // the picture being made, smoothed over time
    int LeadDelay = 0;              // of pictures at the start that change nothing: the frame before's
    int64_t Bytes = 0;              // what the frames add to the file
    int64_t Held = 0;               // coded bytes held in memory, the image's included
    std::shared_ptr<TSpillFile> Spill;
  };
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

  void CloseStretch();
  void ReportProgress(int picturesWritten);
  TStretch& Stretch();  // the waiting pictures' palette, made on first use
  TWorker& Worker(int index);
  const uint8_t* Rgb(size_t k, TWorker& worker) { return FStore.Picture(FWaiting[k].Number, worker.Reader); }
  const uint8_t* PreviousOf(size_t k, TWorker& worker);
  // Codes the waiting pictures at coding.Step into `coding`, which starts empty.
  // Without a stop flag, the image's progress is reported after each picture (and
  // may stop the work by throwing); with one, the coding ends once it is set.
  // `done` counts the pictures coded.
  void WriteStretch(TCoding& coding, bool firstStretch, TWorker& worker, TWatch* watch,
                    const std::atomic<bool>* stop = nullptr, std::atomic<int>* done = nullptr);
  // Codes one or two codings at once (the second on a helper thread), each followed
  // by its watch; the second, a lower step, stops once the first lands.
  void WriteAtOnce(std::vector<TCoding>& codings, std::vector<TWatch>& watches, bool firstStretch);
  // Puts a coding's frames into the image, after the frames already there.
  void Keep(TCoding& coding, bool firstStretch);
  // Writes the waiting pictures as frames at the level whose bytes come nearest under
  // `target` (within 10 % where it can be reached).
  void FitStretch(int64_t target, bool firstStretch);
  // The next one or two steps to code between `fits` and `over` (both excluded), with
  // the best whole coding that fit at `bestStep` (0: none); in the last rounds the
  // sample is trusted less.
  std::vector<int> StepsToTry(int64_t target, bool firstStretch, int fits, int over, int bestStep, bool lastRounds);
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
  bool MakeFrame(const uint8_t* rgb, const uint8_t* previous, int64_t number, const TClipLevel& level,
                 TNearestColorCache& nearest, TFrameState& state, TFrameRect& rect, int screenWidth,
                 int screenHeight) const;
  // The rows of the waiting pictures a trial of a level works on.
  void TakeSample();
  void AddFrame(TCoding& coding, const TFrameRect& rect, const std::vector<uint8_t>& indices, bool globalTable,
                int delay) const;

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
  TWorker FWorkers[kWorkers];                      // for the waiting pictures
  std::map<int, std::vector<int64_t>> FEstimates;  // the sample's bytes by step, after each picture
  std::map<int, double> FRatios;                   // coded bytes against the sample's, by step
  std::vector<int> FSampleRows;                    // of the pictures, top to bottom
  std::vector<uint8_t> FSample;                    // those rows of the picture before and of each waiting one
  std::vector<uint8_t> FSampleShown;               // those rows of the screen before the stretch
  std::vector<uint8_t> FPrevious;                  // RGB of the last picture of the stretch before
  std::vector<uint8_t> FShown;                     // RGB of what the frames so far show; empty before the first
  int64_t FHeldCoded = 0;                          // coded bytes of the image's frames held in memory
};

}  // namespace cw
