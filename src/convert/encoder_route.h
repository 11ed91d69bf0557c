// The encoder route: an animated GIF made in one task of TFFEncoder, which cuts
// the work range, resamples rate and size and writes the GIF itself. The run
// builds the task's option texts, applies the effect through the encoder's video
// input hook, shows progress and asks the finish question.
#pragma once

#include <functional>
#include <string>

#include "convert/run_host.h"
#include "media/ff_encoder.h"
#include "picture/effects.h"
#include "settings/conversion_settings.h"

namespace cw {

// Applies the effect named by `effect` to `bitmap` in place; ApplyEffect
// (picture/effects.h) unless the caller brings its own.
using TEffectFunction = std::function<void(TBitmap& bitmap, const std::string& effect)>;

// Appends one "key value" option to an option text. Options holding "-r",
// "-aspect" or "-t" get their value as a plain decimal: a number ParseDecimal reads
// is written by FormatDecimalDot (12,5 -> 12.5, 2.5e-1 -> 0.25); other values are
// reduced to digits with one "." (1.2.5 -> 1.25, 4:3 -> 4.3). The text gains a
// blank before the option.
void AppendOutputOption(std::string& options, const std::string& option);

// <ResultFolder><input file name with its extension>.gif (clip.mp4 -> clip.mp4.gif).
std::string EncoderResultPath(const ConversionSettings& settings);

struct TEncoderOptionTexts {
  std::string Input;   // " -ss 12.5", or empty for a start at 0
  std::string Output;  // " -r 5 -t 10 -s 320x240"; -s only for a user-defined size
};
TEncoderOptionTexts BuildEncoderOptionTexts(const ConversionSettings& settings);

extern const char* const kCannotConvert;   // "Cannot do convert, Error: "

// One run of the route over `encoder`. Attaches the encoder's events for its own
// lifetime and detaches them when it ends.
class TEncoderRoute {
 public:
  TEncoderRoute(TFFEncoder& encoder, const ConversionSettings& settings, TRunHost& host, TRunFlags& flags,
                TEffectFunction applyEffect = ApplyEffect);
  ~TEncoderRoute();
  TEncoderRoute(const TEncoderRoute&) = delete;
  TEncoderRoute& operator=(const TEncoderRoute&) = delete;

  // Sets up and starts the task; on failure tells the user once and clears
  // EncoderRunning.
  void StartEncoderTask();
  // The run's part: an existing result is asked about first (the overwrite prompt
  // with four answers); then start, wait while letting events through (Cancel stops
  // the task and waits for it), and the finish question after every started task
  // that was not cancelled.
  void Run();

  const std::string& ResultPath() const { return FResultPath; }
  // The set-up was refused, and the user told why.
  bool SetUpFailed() const { return FSetUpFailed; }
  // Why the task failed while encoding, or empty.
  const std::string& TaskError() const { return FTaskError; }
  // The task put its GIF in place.
  bool Wrote() const { return FWrote; }
  // A file took the result's name while the task ran; it was kept (no answer
  // allowed replacing a file) and the user told why.
  bool NameTaken() const { return FNameTaken; }
  // The result existed and the answer kept it (Skip or Cancel): no task ran.
  bool Declined() const { return FDeclined; }
  // That answer was Cancel.
  bool PromptCancelled() const { return FPromptCancelled; }

 private:
  // Whether the task may write its result: true when no file has the name, or when
  // the answer was Replace or Replace all (the task then writes over it).
  bool MayWriteResult();
  void Progress(const TProgressInfo& info);
  void Terminate(const TTerminateInfo& info);
  void SetBar(int64_t current, int64_t total, bool withLabel);

  TFFEncoder& FEncoder;
  const ConversionSettings& FSettings;
  TRunHost& FHost;
  TRunFlags& FFlags;
  TEffectFunction FApplyEffect;
  std::string FResultPath;
  std::string FTaskError;
  bool FSetUpFailed = false;
  bool FWrote = false;
  bool FNameTaken = false;
  bool FReplace = false;
  bool FDeclined = false;
  bool FPromptCancelled = false;
};

}  // namespace cw
