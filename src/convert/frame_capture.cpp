/*
 * Saves the decoder's current picture as a still file. CaptureFrame copies the frame into the
 * view's work image, resamples it to the output size and applies the effect. It then asks the host
 * for a file name and, when that file exists, whether to replace it. Stale temporaries beside the
 * target are removed before writing, and a file appearing under the name mid-write is asked about
 * again. Each dialog or long step is followed by a Pump so the front end's events get through.
 */
#include "convert/frame_capture.h"

#include <filesystem>
#include <system_error>

#include "common/atomic_file.h"
#include "media/image_io.h"
#include "picture/effects.h"

namespace cw {

std::string CaptureProposedName(const std::string& inputFile) {
  return std::filesystem::path(inputFile).filename().string() + "_";
}

std::string WithChosenExtension(const std::string& fileName, const std::string& chosenExtension) {
  if (chosenExtension.empty() || HasPictureExtension(fileName)) return fileName;
  return fileName + "." + chosenExtension;
}

TCaptureResult CaptureFrame(TFFDecoder& decoder, const ConversionSettings& settings, TImageView& view,
                            TCaptureHost& host) {
  TCaptureResult result;
  if (!decoder.FrameInfo().Ready) {
    host.ShowMessage(kReadFrameFailed + decoder.LastErrMsg());
    result.Outcome = coNoPicture;
    return result;
  }

  TBitmap scratch;
  const int previewDepth = decoder.BitmapBitsPixel();
  // The depth is switched to 24 only for the copy and restored before the result is checked, so
  // the preview keeps its own depth even when copying fails.
  decoder.SetBitmapBitsPixel(24);
  const bool copied = decoder.CopyToBitmap(scratch);
  decoder.SetBitmapBitsPixel(previewDepth);
  if (!copied) {
    host.ShowMessage(kReadFrameFailed + decoder.LastErrMsg());
    result.Outcome = coNoPicture;
    return result;
  }
  // A copy that came out at another depth is converted, so the work image is 24 bits either way.
  view.IO.Bitmap() = scratch.BitsPerPixel() == 24 ? std::move(scratch) : ConvertToTrueColour(scratch, 24);

  ResampleWorkImage(view, settings.OutputWidthValue(), settings.OutputHeightValue(), settings.Interpolation);
  host.Pump();
  ApplyWorkImageEffect(view, settings.Effect);

  const std::string fileName = host.ChooseFile(CaptureProposedName(settings.InputFile));
  if (fileName.empty()) {
    host.Pump();
    return result;
  }
  host.Pump();
  // Closing the prompt without an answer keeps the file as well.
  const auto mayReplace = [&] {
    const TOverwriteAnswer answer = host.AskOverwrite(OverwriteQuestion(fileName, kPromptReplaceCancel));
    host.Pump();
    return answer.Confirmed && !answer.Cancelled;
  };
  std::error_code ignored;
  const bool existed = std::filesystem::exists(fileName, ignored);
  if (existed && !mayReplace()) return result;
  // Temporary files a killed capture (or run) left there go before this one adds its own.
  const std::filesystem::path folder = std::filesystem::path(fileName).parent_path();
  RemoveStaleTemporaries(folder.empty() ? std::string(".") : folder.string());
  try {
    // With no file there beforehand, rrKeepExisting makes a file that appears meanwhile raise
    // TFileAppeared instead of being overwritten.
    view.IO.SaveToFile(fileName, existed ? rrReplace : rrKeepExisting);
  } catch (const TFileAppeared&) {
    // A file took the name while the picture was written: asked about now.
    if (!mayReplace()) return result;
    view.IO.SaveToFile(fileName, rrReplace);
  }
  host.Pump();
  result.Outcome = coSaved;
  result.FileName = fileName;
  return result;
}

}  // namespace cw
