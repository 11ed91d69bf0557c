// Capturing the preview's current picture to a still file: taken from the decoder
// at the video's own size (not from the fitted preview), resampled to the output
// size with the chosen filter, given the current effect, and written in the
// format the file's extension names.
#pragma once

#include <functional>
#include <string>

#include "convert/overwrite_prompt.h"
#include "media/ff_decoder.h"
#include "media/image_view.h"
#include "player/player_host.h"
#include "settings/conversion_settings.h"

namespace cw {

inline constexpr const char* kReadFrameFailed = "***ReadFrame failed: ";

// What capturing asks of the front end besides pumping events.
class TCaptureHost : public TPlayerHost {
 public:
  virtual void ShowMessage(const std::string& text) = 0;
  // The file to save to, proposed as `proposedName`; empty when the user cancels.
  virtual std::string ChooseFile(const std::string& proposedName) = 0;
  // The overwrite prompt with Replace and Cancel.
  virtual TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& question) = 0;
};

enum TCaptureOutcome {
  coSaved,
  coNoPicture,  // the decoder held no picture; the message was shown
  coDeclined,   // no file chosen, or Cancel in the overwrite prompt
};

struct TCaptureResult {
  TCaptureOutcome Outcome = coDeclined;
  std::string FileName;
};

// The name the save dialog proposes: the video's file name, extension kept, then
// "_" (movie.mp4 -> movie.mp4_).
std::string CaptureProposedName(const std::string& inputFile);

// The name the picture is saved under when the user chose a file type
// (`chosenExtension`, "jpg") in the save dialog: `fileName` as it is when its
// extension names a picture format, else with "." and the chosen extension added
// (movie.mp4_ -> movie.mp4_.jpg). Without a chosen type the name stays.
std::string WithChosenExtension(const std::string& fileName, const std::string& chosenExtension);

// Captures into `view` and saves. A file the toolkit cannot write raises
// ImageException (nothing is left behind), as the window's default error handler
// reports it.
TCaptureResult CaptureFrame(TFFDecoder& decoder, const ConversionSettings& settings, TImageView& view,
                            TCaptureHost& host);

}  // namespace cw
