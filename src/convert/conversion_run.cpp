#include "convert/conversion_run.h"

#include <algorithm>
#include <chrono>
#include <exception>
#include <filesystem>
#include <memory>
#include <system_error>
#include <utility>

#include "common/atomic_file.h"
#include "common/rounding.h"
#include "convert/encoder_route.h"
#include "convert/finish_question.h"
#include "convert/gif_animation.h"
#include "convert/memory_estimate.h"
#include "convert/result_names.h"
#include "convert/size_limit.h"
#include "convert/still_writer.h"
#include "picture/effects.h"
#include "player/my_seek.h"
#include "player/player_delay.h"
#include "player/video_loader.h"

namespace cw {

namespace fs = std::filesystem;

namespace {

// Rates at or below this reach every picture by a seek (3.3 s or more apart).
constexpr double kSeekRate = 0.3;

bool FileExists(const std::string& path) {
  std::error_code ignored;
  return fs::exists(path, ignored);
}

std::string ErrorText(std::exception_ptr error) {
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown error";
  }
}

}  // namespace

std::string UnwrittenPicturesNote(const TRunReport& report) {
  if (report.Failed <= 0) return {};
  const int32_t asked = std::max(report.OutputFrameCount, report.Failed);
  return std::to_string(report.Failed) + " of " + std::to_string(asked) + (asked == 1 ? " picture" : " pictures") +
         " could not be written.\rThe first failed: " + report.FirstError;
}

TConversionRun::TConversionRun(TFFDecoder& decoder, TFFEncoder& encoder, PlayerState& state,
                               ConversionSettings& settings, TRunHost& host, TRunFlags& flags)
    : FDecoder(decoder), FEncoder(encoder), FState(state), FSettings(settings), FHost(host), FFlags(flags) {}

TRunReport TConversionRun::Run(TRunStart start) {
  FReport = TRunReport();
  FFlags.EncoderRunning = false;
  if (!FDecoder.FileLoaded() || FDecoder.VideoStreamCount() <= 0) {
    FHost.ShowMessage(kNoVideoMessage);
    FReport.Outcome = roRefused;
    return FReport;
  }
  if (FSettings.InputFile.empty()) return FReport;
  if (FSettings.ImagesPerSecondValue(0.0) == 0.0) return FReport;
  if (FFlags.Converting) {
    FFlags.CancelRequested = true;
    return FReport;
  }
  // A size the format cannot hold, or one the machine's memory cannot, is refused
  // before anything runs.
  const TRunShape shape{FState.VideoWidth, FState.VideoHeight, FSettings.OutputWidthValue(),
                        FSettings.OutputHeightValue(), FSettings.OutputFrameCount()};
  if (const std::string refusal = SizeRefusal(FSettings, shape, AvailableMemory()); !refusal.empty()) {
    FHost.ShowMessage(refusal);
    FReport.Outcome = roRefused;
    return FReport;
  }

  const int64_t rememberedPos = FState.TimelinePos;
  if (start == TRunStart::Seek)
    (void)MYSeek(FDecoder, FState, FHost, FSettings.StartTime);  // an aborted seek still starts the run
  FHost.LockWindow();
  FFlags.Converting = true;
  Main();
  FFlags.Converting = false;

  FHost.ShowProgressLabel(false);
  FHost.UnlockWindow();
  const double back =
      FState.VideoDuration > 0 ? static_cast<double>(rememberedPos) / static_cast<double>(FState.VideoDuration) : 0.0;
  ShowBar(std::min(back, 1.0), false);
  return FReport;
}

void TConversionRun::ShowBar(double fraction, bool withLabel) {
  const int track = FHost.TrackWidth();
  if (track <= 0) return;
  const int64_t bar = std::min<int64_t>(Round(track * fraction), track);
  const double shown = static_cast<double>(bar) / track;
  FHost.SetProgress(shown, withLabel ? std::to_string(Round(shown * 100)) + " %" : std::string());
}

bool TConversionRun::Prepare() {
  FYesToAll = false;
  FPromptCancelled = false;
  FStreamEnded = false;
  FReport.Declined = 0;

  if (FSettings.OutputFolder.empty()) {
    FHost.ShowMessage(kNoOutputFolderMessage);
    FReport.Outcome = roRefused;
    return false;
  }
  const char separator = fs::path::preferred_separator;
  if (FSettings.OutputFolder.back() != separator) FSettings.OutputFolder += separator;
  // Only the last level is made: a missing output folder is the user's to fix.
  const fs::path results = fs::path(FSettings.ResultFolder()).parent_path();
  std::error_code error;
  if (!fs::is_directory(results, error)) {
    fs::create_directory(results, error);
    if (error || !fs::is_directory(results, error)) {
      // The program's message, then the system's reason on a line of its own.
      const std::string reason = error ? error.message() : "a file of that name is in the way";
      FHost.ShowMessage(std::string(kFolderDisabledMessage) + "\rCannot create \"" + results.string() +
                        "\": " + reason);
      FReport.Outcome = roRefused;
      return false;
    }
  }

  // Temporary files a killed run left behind go before this run adds its own.
  RemoveStaleTemporaries(results.string());

  RecountOutputFrames(FState, FSettings);
  FReport.OutputFrameCount = FState.OutputFrameCount;
  FState.TimelinePos = FSettings.StartTime;
  FFlags.CancelRequested = false;
  ShowBar(0.0, false);
  FHost.Pump();
  return true;
}

void TConversionRun::Main() {
  if (!Prepare()) return;

  std::unique_ptr<TGIFImage> gif;
  if (FSettings.EffectiveOutputFormat() == ofAnimatedGif) {
    gif = std::make_unique<TGIFImage>();
    PrepareAnimation(*gif, FSettings);
    if (FSettings.GifQuality == gqWindows256) {
      gif.reset();
      RunEncoderRoute();
      FHost.Pump();
      return;
    }
    if (FSettings.GifQuality == gqSharedPalette) {
      FClipEncoder = std::make_unique<TClipGifEncoder>(*gif);
      FClipEncoder->SetLevel(FSettings.GifLevel);
      FClipEncoder->SetMaxSize(FSettings.GifMaxSize, FState.OutputFrameCount);
    }
  }

  FHost.ShowProgressLabel(true);
  PictureLoop(gif.get());
  Finish(gif.get());
  FClipEncoder.reset();
}

void TConversionRun::PictureLoop(TGIFImage* gif) {
  // Frames are made on the workers while the next picture is decoded.
  const int32_t count = FState.OutputFrameCount;
  if (gif) {
    if (!FClipEncoder) ChooseFrameHolding(*gif, count, FSettings.OutputWidthValue(), FSettings.OutputHeightValue());
    FReducer = std::make_unique<TFrameReducer>();
  }
  const int track = FHost.TrackWidth();
  const TSamplingScope sampling(FDecoder);
  for (int32_t j = 0; j < count; ++j) {
    if (FFlags.CancelRequested) break;

    FHost.WorkingOn(j, count);
    if (track > 0) ShowBar(static_cast<double>(Round(static_cast<double>(track) / count * (j + 1))) / track, true);
    FHost.Pump();

    const std::string fileName = ResultFileName(FSettings, j, count);
    FReport.LastFileName = fileName;
    bool skip = false;
    bool replace = FYesToAll;
    if (!FYesToAll && FileExists(fileName)) {
      const TOverwriteAnswer answer = FHost.AskOverwrite(OverwriteQuestion(fileName, kPromptFourAnswers));
      FHost.Pump();
      if (answer.Cancelled) {
        ++FReport.Declined;
        FPromptCancelled = true;
        break;
      }
      if (!answer.Confirmed) {
        ++FReport.Declined;
        if (gif) break;
        skip = true;
      } else if (gif || answer.YesToAll) {
        // One answer decides for the animated GIF's single name.
        FYesToAll = true;
      }
      replace = answer.Confirmed;
    }

    if (!skip && ProcessPicture(gif, fileName, replace ? rrReplace : rrKeepExisting)) ++FReport.Written;
    if (FPromptCancelled) break;
    FSamplesLeft = count - j;
    if (!Advance()) break;
    if (FFlags.CancelRequested) break;
  }
  if (FReducer && !FFlags.CancelRequested) CollectFrames(*gif, 0);
  // After Cancel only the picture being made is waited for.
  FReducer.reset();
}

void TConversionRun::CollectFrames(TGIFImage& gif, int mayStayPending) {
  while (FReducer->Pending() > mayStayPending) {
    std::optional<TReducedFrame> made = FReducer->Take(std::chrono::milliseconds(5));
    if (!made) {
      // Waiting for the worker: events still come through, so Cancel answers.
      FHost.Pump();
      if (FFlags.CancelRequested) return;
      continue;
    }
    try {
      if (made->Error) std::rethrow_exception(made->Error);
      if (FClipEncoder) AddClipPicture(*FClipEncoder, made->Picture, FSettings);
      else AppendAnimationFrame(gif, std::move(made->Frame), FSettings);
    } catch (...) {
      // The picture counted as written when it was handed over; it is missing after all.
      --FReport.Written;
      PictureFailed(std::current_exception());
    }
  }
}

void TConversionRun::Grab(TBitmap& picture) {
  // The decoder delivers 24 bits straight away; what the preview asked for stays.
  const int previewDepth = FDecoder.BitmapBitsPixel();
  FDecoder.SetBitmapBitsPixel(24);
  const bool copied = FDecoder.CopyToBitmap(picture);
  FDecoder.SetBitmapBitsPixel(previewDepth);
  if (!copied) throw std::runtime_error("no picture to grab: " + FDecoder.LastErrMsg());
  if (picture.BitsPerPixel() != 24) picture = ConvertToTrueColour(picture, 24);
}

bool TConversionRun::ReplaceArrival(const std::string& fileName) {
  const TOverwriteAnswer answer = FHost.AskOverwrite(OverwriteQuestion(fileName, kPromptFourAnswers));
  FHost.Pump();
  if (answer.Confirmed) {
    if (answer.YesToAll) FYesToAll = true;
    return true;
  }
  ++FReport.Declined;
  if (FReport.KeptArrival.empty()) FReport.KeptArrival = fileName;
  if (answer.Cancelled) FPromptCancelled = true;
  return false;
}

bool TConversionRun::ProcessPicture(TGIFImage* gif, const std::string& fileName, TReplaceRule rule) {
  try {
    const int width = FSettings.OutputWidthValue();
    const int height = FSettings.OutputHeightValue();
    // A stream whose pictures change size mid-way still gives every picture at the
    // output size, so the picture's own size counts, not only the video's.
    const auto needsResize = [&](const TBitmap& picture) {
      return width != FState.VideoWidth || height != FState.VideoHeight || picture.Width() != width ||
             picture.Height() != height;
    };
    if (FReducer) {
      // Grabbed straight into storage the workers are done with, and handed over:
      // the workers resize it, apply the effect and (but for the shared palette) make it a frame.
      TBitmap picture = FReducer->TakeSpare();
      Grab(picture);
      const bool resize = needsResize(picture);
      // Room for the picture first: frames finished so far join the image in order.
      CollectFrames(*gif, TFrameReducer::kMaxPending - 1);
      if (FFlags.CancelRequested) return false;
      // The shared palette's pictures are only prepared there; the encoder takes them in order.
      const TFrameRecipe recipe = FClipEncoder ? TFrameRecipe{.PrepareOnly = true} : NextFrameRecipe(*gif, FSettings);
      FReducer->Submit(std::move(picture), recipe,
                       TPictureRecipe{resize, width, height, FSettings.Interpolation, FSettings.Effect});
      FHost.Pump();
      return true;
    }
    Grab(FView.IO.Bitmap());
    if (needsResize(FView.IO.Bitmap())) ResampleWorkImage(FView, width, height, FSettings.Interpolation);
    ApplyWorkImageEffect(FView, FSettings.Effect);
    FHost.Pump();

    if (FClipEncoder) {
      AddClipPicture(*FClipEncoder, FView.IO.Bitmap(), FSettings);
    } else {
      try {
        WriteStill(FView, FSettings, fileName, rule);
      } catch (const TFileAppeared&) {
        if (!ReplaceArrival(fileName)) return false;
        WriteStill(FView, FSettings, fileName, rrReplace);
      }
      FHost.ResultWritten(fileName);
    }
    return true;
  } catch (...) {
    PictureFailed(std::current_exception());
    return false;
  }
}

void TConversionRun::PictureFailed(std::exception_ptr error) {
  FReport.LastError = ErrorText(error);
  if (FReport.Failed++ == 0) FReport.FirstError = FReport.LastError;
}

// Once decoding reports the end of the stream, the picture held is the last one:
// it is output (when it has not been yet) and the run ends after it, however much
// longer the container claims the video to be.
bool TConversionRun::Advance() {
  try {
    if (FStreamEnded) return false;
    const double rate = FSettings.ImagesPerSecondValue();
    FState.TimelinePos += FSettings.FrameStep();
    const auto currentPts = [&] {
      const int64_t pts = FDecoder.FrameInfo().PTS;
      return pts > 0 ? pts : FState.EstimatedPos;
    };
    int64_t pts = currentPts();
    if (pts > FSettings.EndTime || FState.TimelinePos > FSettings.EndTime) return false;

    if (rate <= kSeekRate) {
      const int64_t written = pts;
      (void)MYSeek(FDecoder, FState, FHost, FState.TimelinePos);  // the picture held tells where it landed
      const TFrameInfo held = FDecoder.FrameInfo();
      // No picture at or after the sampling time: the stream ended before it.
      if (held.HasPTS && held.PTS < FState.TimelinePos) {
        FStreamEnded = true;
        return held.PTS > written;
      }
      return true;
    }
    // The decoder may leave out pictures this walk cannot take; they still count.
    const int64_t step = FSettings.FrameStep();
    FDecoder.BeginSampling(
        {FState.TimelinePos, step, std::min(FSettings.EndTime, FState.TimelinePos + (FSamplesLeft - 1) * step)});
    const auto countDecoded = [&] { FState.EstimatedPos += FState.FrameDuration * (1 + FDecoder.FrameInfo().Skipped); };
    if (!FDecoder.Decode(-1)) return false;  // the picture just output was the last
    countDecoded();
    pts = currentPts();
    while (pts < FState.TimelinePos && !FFlags.CancelRequested) {
      if (!FDecoder.Decode(-1)) {
        FStreamEnded = true;
        break;
      }
      // Window events are delivered between pictures, without the extra millisecond
      // of waiting: at ten pictures a second from a 60 fps video that wait stalled
      // decoding five times per picture while the workers ran dry.
      Delay(FHost, 0);
      countDecoded();
      pts = currentPts();
    }
    return true;
  } catch (...) {
    FReport.LastError = ErrorText(std::current_exception());
    return false;
  }
}

void TConversionRun::Finish(TGIFImage* gif) {
  if (FFlags.CancelRequested) {
    FReport.Outcome = roCancelled;
    return;
  }
  if (gif) {
    if (FReport.Declined == 0 && !SaveAnimation(*gif)) {
      FReport.Outcome = FFlags.CancelRequested ? roCancelled : roFailed;
      FReport.Written = 0;
      return;
    }
    // A declined animated GIF writes nothing, also when its name was taken at the end.
    if (FReport.Declined > 0) FReport.Written = 0;
  }
  FReport.Outcome = FPromptCancelled ? roDeclined : roFinished;
  // Missing pictures are told before the run offers its result: a full disk or a
  // folder that takes no files must not pass for a finished task.
  if (const std::string note = UnwrittenPicturesNote(FReport); !note.empty()) FHost.ShowMessage(note);
  if (FReport.Written > 0) {
    FHost.Pump();
    AskToOpenResult(FHost, FReport.LastFileName, fs::path(FReport.LastFileName).parent_path().string());
  }
  FHost.Pump();
}

bool TConversionRun::SaveAnimation(TGIFImage& gif) {
  const std::string fileName = FReport.LastFileName.empty() ? ResultFileName(FSettings, 0, 0) : FReport.LastFileName;
  // The slow qualities show the wait panel and move the bar while optimising.
  const bool bestQuality = FSettings.GifQuality == gqBestQuality || FClipEncoder;
  // The shared-palette quality does most of its work in this phase (every frame is
  // made here), so the window goes on answering during it and Cancel stops it.
  const bool cancellable = FClipEncoder != nullptr;
  // Every progress report is also where a host that can stop this phase is asked.
  const auto attachProgress = [&](bool showBar) {
    gif.OnProgress = [this, showBar, cancellable](TGIFImage&, TProgressStage stage, int percent, bool, const TGIFRect&,
                                                  const std::string&) {
      if (showBar) {
        if (stage == psStarting) ShowBar(0.0, false);
        else if (stage == psEnding) ShowBar(1.0, false);
        else ShowBar(percent / 100.0, false);
      }
      if (stage != psRunning) return;
      if (cancellable) {
        FHost.Pump();
        if (FFlags.CancelRequested) throw TGIFStopped();
      }
    };
  };
  // The host is also asked between the frames and rows of every step, on every
  // thread that works for it, so a stop answers within moments of its request.
  const TGIFStopQuery interrupted = [this] { return FHost.FinalWriteInterrupted(); };
  const TGIFStopScope stopScope(&interrupted);
  if (FReport.Written == 0) {
    // The writer refuses an image without frames; say why in the user's terms.
    FReport.LastError = FReport.Failed > 0 ? "no picture could be made: " + FReport.LastError : kNothingToConvert;
    FHost.ShowTips(FReport.Failed > 0 ? "The animated GIF could not be written: " + FReport.LastError
                                      : std::string(kNothingToConvert));
    return false;
  }
  try {
    if (bestQuality) {
      FHost.ShowWaitPanel(true);
      FHost.Pump();
      attachProgress(true);
      if (FClipEncoder) {
        FClipEncoder->Finish();
        FReport.GifLevel = FClipEncoder->LevelUsed();
      }
      OptimizeAnimation(gif, FSettings.GifQuality);
    } else {
      attachProgress(false);
      OptimizeAnimation(gif, FSettings.GifQuality);
      attachProgress(true);
    }
    ThrowIfStopped();
    try {
      gif.SaveToFile(fileName, FYesToAll ? rrReplace : rrKeepExisting);
    } catch (const TFileAppeared&) {
      if (ReplaceArrival(fileName)) gif.SaveToFile(fileName, rrReplace);
    }
  } catch (const TClipSizeUnreachable& unreachable) {
    // Nothing is written; the user learns what would fit.
    gif.OnProgress = nullptr;
    if (bestQuality) FHost.ShowWaitPanel(false);
    FReport.LastError = SizeLimitAdvice(unreachable.Limit(), unreachable.Smallest(), FSettings.OutputWidthValue(),
                                        FSettings.OutputHeightValue(), FSettings.ImagesPerSecondValue());
    FHost.ShowTips(FReport.LastError);
    return false;
  } catch (const TGIFStopped&) {
    gif.OnProgress = nullptr;
    if (bestQuality) FHost.ShowWaitPanel(false);
    FFlags.CancelRequested = true;
    return false;
  } catch (...) {
    gif.OnProgress = nullptr;
    if (bestQuality) FHost.ShowWaitPanel(false);
    FReport.LastError = ErrorText(std::current_exception());
    FHost.ShowTips("The animated GIF could not be written: " + FReport.LastError);
    return false;
  }
  gif.OnProgress = nullptr;
  if (FReport.Declined == 0) FHost.ResultWritten(fileName);
  if (bestQuality) {
    FHost.ShowWaitPanel(false);
    PaintCurrentFrame(FDecoder, FState, FHost);
    FHost.Pump();
  }
  return true;
}

void TConversionRun::RunEncoderRoute() {
  TEncoderRoute route(FEncoder, FSettings, FHost, FFlags, ApplyEffect);
  FReport.LastFileName = route.ResultPath();
  route.Run();
  if (route.Declined()) {
    // As for the other qualities' single GIF: Skip writes nothing, Cancel stops.
    FReport.Declined = 1;
    FReport.Outcome = route.PromptCancelled() ? roDeclined : roFinished;
  } else if (FFlags.CancelRequested) {
    FReport.Outcome = roCancelled;
  } else if (route.Wrote()) {
    FReport.Outcome = roFinished;
    FReport.Written = 1;
  } else {
    // The set-up was refused (and said so), or the task wrote nothing: the window
    // asks its finish question as usual, the report keeps the reason.
    FReport.Outcome = roFailed;
    FReport.Told = route.SetUpFailed() || route.NameTaken();
    if (route.NameTaken()) FReport.KeptArrival = route.ResultPath();
    FReport.LastError = "The animated GIF could not be written: " +
                        (route.TaskError().empty() ? std::string("the encoder wrote no file") : route.TaskError());
  }
}

}  // namespace cw
