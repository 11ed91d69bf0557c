// The conversion run: the Run command's checks, then `main`, which walks the work
// range at the chosen rate, sends each sampled picture through resizing and the
// effect, and adds it to an animated GIF or writes it as a still; at the end the
// GIF is optimised and written and the user is offered the output folder.
//
// Everything a window would do goes through the TRunHost: the run pumps the
// host's events at fixed points, so Cancel (TRunFlags::CancelRequested) and the
// progress display work while it runs.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <string>

#include "common/atomic_file.h"
#include "convert/frame_reducer.h"
#include "convert/run_host.h"
#include "gif/gif_clip_encoder.h"
#include "gif/gif_image.h"
#include "media/ff_decoder.h"
#include "media/ff_encoder.h"
#include "media/image_view.h"
#include "player/player_state.h"
#include "settings/conversion_settings.h"

namespace cw {

inline constexpr const char* kNoVideoMessage = "Please input video file.";
inline constexpr const char* kNoOutputFolderMessage = "Please select output folder!";
inline constexpr const char* kFolderDisabledMessage = "Error! current path is disabled!";
inline constexpr const char* kTaskCancelledMessage = "The task was cancelled.";
inline constexpr const char* kNothingToConvert = "nothing to convert: the range holds no picture at this rate";

enum TRunOutcome {
  roNotStarted,  // silently not started: no input path, or a rate of 0
  roRefused,     // a message told the user why (no video, no folder, folder not made)
  roFinished,    // the run went through its range (some pictures may be missing)
  roDeclined,    // the user answered Cancel in the overwrite prompt
  roCancelled,   // Cancel during the run: no GIF written, stills kept
  roFailed       // the animated GIF could not be optimised or written (told in a "Tips" box)
};

struct TRunReport {
  TRunOutcome Outcome = roNotStarted;
  int32_t OutputFrameCount = 0;  // pictures the range asked for
  int32_t Written = 0;           // pictures put into the output
  int32_t Declined = 0;          // pictures not written because the user declined
  int32_t Failed = 0;            // pictures abandoned by an error
  std::string LastError;         // the reason of the last failure, for diagnostics
  std::string FirstError;        // the reason the first abandoned picture gave
  bool Told = true;              // a failed run has shown the user why (the window's
                                 // encoder route keeps a failed task's reason to itself)
  std::string LastFileName;      // the result name built last
  std::string KeptArrival;       // a file that took a result's name while the run wrote
                                 // it, and was kept (the answer did not allow replacing it)
  int GifLevel = 0;              // quality 7: the level its frames were made with (with a
                                 // size limit, the one it chose); 0 for the other qualities
};

// What the end of a run says about the pictures that could not be written:
// "36 of 50 pictures could not be written.\rThe first failed: <reason>", or empty
// when none failed.
std::string UnwrittenPicturesNote(const TRunReport& report);

// How a run reaches its range's first picture.
enum class TRunStart {
  Seek,         // a seek to the range's start (the Run command)
  HeldPicture,  // the caller has already put the decoder on the first picture at or after the start
};

class TConversionRun {
 public:
  TConversionRun(TFFDecoder& decoder, TFFEncoder& encoder, PlayerState& state, ConversionSettings& settings,
                 TRunHost& host, TRunFlags& flags);

  // The Run command: the checks, the seek to the start, the window locked around
  // `main`, and the progress bar put back to where the player stood.
  [[nodiscard]] TRunReport Run(TRunStart start = TRunStart::Seek);

  // The Cancel command: asks a run under way to stop.
  static void Cancel(TRunFlags& flags) {
    if (flags.Converting) flags.CancelRequested = true;
  }

 private:
  void Main();
  bool Prepare();
  void PictureLoop(TGIFImage* gif);
  bool ProcessPicture(TGIFImage* gif, const std::string& fileName, TReplaceRule rule);
  // Counts one picture as abandoned for the error being handled.
  void PictureFailed(std::exception_ptr error);
  // A file took `fileName` while the run wrote it: the name counts as existing now
  // and the overwrite question is asked at once. True to write over it; otherwise
  // the picture counts as declined (and Cancel stops the run).
  bool ReplaceArrival(const std::string& fileName);
  // Copies the decoder's picture into `picture` at 24 bits; throws when none is held.
  void Grab(TBitmap& picture);
  // Appends the frames the workers have finished (or hands their prepared pictures to
  // the clip encoder), in order, until no more than `mayStayPending` pictures are
  // still being made (waiting for the rest).
  void CollectFrames(TGIFImage& gif, int mayStayPending);
  bool Advance();
  void Finish(TGIFImage* gif);
  bool SaveAnimation(TGIFImage& gif);
  void RunEncoderRoute();
  void ShowBar(double fraction, bool withLabel);

  TFFDecoder& FDecoder;
  TFFEncoder& FEncoder;
  PlayerState& FState;
  ConversionSettings& FSettings;
  TRunHost& FHost;
  TRunFlags& FFlags;
  TImageView FView;                               // one work image for every still picture of the run
  std::unique_ptr<TClipGifEncoder> FClipEncoder;  // the shared-palette quality's pictures
  std::unique_ptr<TFrameReducer> FReducer;        // while an animated GIF's pictures are prepared and made

  bool FYesToAll = false;
  bool FPromptCancelled = false;
  bool FStreamEnded = false;  // decoding reported the end: the picture held is the last
  int32_t FSamplesLeft = 0;   // sampling times the loop may still advance to
  TRunReport FReport;
};

}  // namespace cw
