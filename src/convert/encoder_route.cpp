#include "convert/encoder_route.h"

#include <algorithm>
#include <filesystem>

#include "common/number_text.h"
#include "common/rounding.h"
#include "convert/finish_question.h"
#include "convert/overwrite_prompt.h"

namespace cw {

namespace fs = std::filesystem;

const char* const kCannotConvert = "Cannot do convert, Error: ";

namespace {

// How long one pass of the waiting loop waits for the encoder's events before it
// lets the front end's events through again.
constexpr int kWaitSliceMs = 20;

std::string Trim(const std::string& text) {
  const size_t first = text.find_first_not_of(' ');
  if (first == std::string::npos) return {};
  const size_t last = text.find_last_not_of(' ');
  return text.substr(first, last - first + 1);
}

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a rate, aspect or time option. A number the program's own reader
// accepts (also "12,5" under a comma locale, or "2.5e-1") is written back in plain
// decimals; in anything else the first non-digit becomes the decimal point and
// every later non-digit goes.
std::string NormaliseNumberOption(const std::string& option) {
  const std::string trimmed = Trim(option);
  const size_t blank = trimmed.find(' ');
  const std::string key = trimmed.substr(0, blank);
  const std::string value = blank == std::string::npos ? std::string() : Trim(trimmed.substr(blank + 1));
  if (const std::optional<double> number = ParseDecimal(value)) return key + " " + FormatDecimalDot(*number);
  std::string normalised;
  bool pointSeen = false;
  for (char c : value) {
    if (IsDigit(c)) {
      normalised += c;
    } else if (!pointSeen) {
      normalised += '.';
      pointSeen = true;
    }
  }
  return key + " " + normalised;
}

}  // namespace

void AppendOutputOption(std::string& options, const std::string& option) {
  const bool numeric = option.find("-r") != std::string::npos || option.find("-aspect") != std::string::npos ||
                       option.find("-t") != std::string::npos;
  options += " " + (numeric ? NormaliseNumberOption(option) : option);
}

std::string EncoderResultPath(const ConversionSettings& settings) {
  return settings.ResultFolder() + fs::path(settings.InputFile).filename().string() + ".gif";
}

TEncoderOptionTexts BuildEncoderOptionTexts(const ConversionSettings& settings) {
  TEncoderOptionTexts texts;
  if (settings.StartTime > 0) texts.Input += " -ss " + FormatDecimalDot(settings.StartTime / 1000000.0);
  const std::string size =
      settings.SizeMode == smOriginalSize ? std::string() : settings.OutputWidth + "x" + settings.OutputHeight;
  AppendOutputOption(texts.Output, "-r " + settings.ImagesPerSecond);
  AppendOutputOption(texts.Output, "-t " + FormatDecimalDot((settings.EndTime - settings.StartTime) / 1000000.0));
  if (!size.empty()) AppendOutputOption(texts.Output, "-s " + size);
  return texts;
}

TEncoderRoute::TEncoderRoute(TFFEncoder& encoder, const ConversionSettings& settings, TRunHost& host, TRunFlags& flags,
                             TEffectFunction applyEffect)
    : FEncoder(encoder),
      FSettings(settings),
      FHost(host),
      FFlags(flags),
      FApplyEffect(std::move(applyEffect)),
      FResultPath(EncoderResultPath(settings)) {
  FEncoder.OnProgress = [this](const TProgressInfo& info) { Progress(info); };
  FEncoder.OnTerminate = [this](const TTerminateInfo& info) { Terminate(info); };
  // The hook runs on the encoder's worker: it gets its own copy of the effect name
  // and touches nothing but the picture it is handed.
  FEncoder.OnVideoInputHook = [apply = FApplyEffect, effect = FSettings.Effect](THookInfo& info) {
    if (apply && info.Bitmap) apply(*info.Bitmap, effect);
  };
}

TEncoderRoute::~TEncoderRoute() {
  FEncoder.OnProgress = nullptr;
  FEncoder.OnTerminate = nullptr;
  FEncoder.OnVideoInputHook = nullptr;
}

void TEncoderRoute::StartEncoderTask() {
  FEncoder.ClearTasks();
  const TEncoderOptionTexts texts = BuildEncoderOptionTexts(FSettings);

  TInputOptions input;
  InitInputOptions(input);
  input.FileName = FSettings.InputFile;
  input.Options = texts.Input;
  const int task = FEncoder.AddTask(FSettings.InputFile, input);
  if (task < 0) {
    FHost.ShowMessage(kCannotConvert + FEncoder.LastErrMsg());
    FSetUpFailed = true;
    FFlags.EncoderRunning = false;
    return;
  }

  TOutputOptions output;
  InitOutputOptions(output);
  output.FileName = FResultPath;
  output.Options = texts.Output;
  output.VideoInputHook = FSettings.Effect != "None";
  output.ReplaceExisting = FReplace;
  if (FEncoder.SetOutput(task, FResultPath, output) < 0) {
    FEncoder.RemoveTask(task);
    FHost.ShowMessage(kCannotConvert + FEncoder.LastErrMsg());
    FSetUpFailed = true;
    FFlags.EncoderRunning = false;
    return;
  }
  if (!FEncoder.Start(1)) {  // only when the encoder is misused; say so like the other failures
    FHost.ShowMessage(kCannotConvert + FEncoder.LastErrMsg());
    FSetUpFailed = true;
    FFlags.EncoderRunning = false;
  }
}

bool TEncoderRoute::MayWriteResult() {
  std::error_code ignored;
  if (!fs::exists(FResultPath, ignored)) return true;
  const TOverwriteAnswer answer = FHost.AskOverwrite(OverwriteQuestion(FResultPath, kPromptFourAnswers));
  FHost.Pump();
  if (answer.Confirmed) {
    FReplace = true;
    return true;
  }
  FDeclined = true;
  FPromptCancelled = answer.Cancelled;
  return false;
}

void TEncoderRoute::Run() {
  if (!MayWriteResult()) return;
  FFlags.EncoderRunning = true;
  StartEncoderTask();
  if (!FFlags.EncoderRunning) return;

  FHost.ShowProgressLabel(true);
  do {
    if (FFlags.CancelRequested) {
      FEncoder.Stop(true);
      break;
    }
    FHost.Pump();
    FEncoder.DispatchEvents(kWaitSliceMs);
  } while (FFlags.EncoderRunning);
  FHost.ShowProgressLabel(false);

  // A cancelled task has finished nothing: the front end says it was cancelled.
  if (FFlags.CancelRequested) return;
  std::error_code ignored;
  if (!FWrote && fs::exists(FResultPath, ignored)) {
    FNameTaken = true;
    FHost.ShowMessage(kCannotConvert + FTaskError);
  }

  // Told before the finish question, which shows what was written.
  if (FWrote) FHost.ResultWritten(FResultPath);
  AskToOpenResult(FHost, FResultPath, FSettings.ResultFolder());
}

void TEncoderRoute::SetBar(int64_t current, int64_t total, bool withLabel) {
  const int track = FHost.TrackWidth();
  if (track <= 0 || total <= 0) return;
  const double ratio = std::clamp(static_cast<double>(current) / static_cast<double>(total), 0.0, 1.0);
  const int64_t bar = Round(track * ratio);
  const double fraction = static_cast<double>(bar) / track;
  FHost.SetProgress(fraction, withLabel ? std::to_string(Round(fraction * 100)) + " %" : std::string());
}

void TEncoderRoute::Progress(const TProgressInfo& info) { SetBar(info.CurrentDuration, info.TotalDuration, true); }

void TEncoderRoute::Terminate(const TTerminateInfo& info) {
  if (info.TaskIndex >= 0) {
    // One task's end; its error is not shown in the window, but kept for the report.
    if (info.Exception) FTaskError = info.ExceptionMsg.empty() ? "the encoder failed" : info.ExceptionMsg;
    FWrote = info.Finished;
    return;
  }
  FFlags.EncoderRunning = false;
  SetBar(1, 1, false);
}

}  // namespace cw
