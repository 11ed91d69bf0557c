/*
 * Makes one encoder-route GIF from pictures the caller's decoder takes. Each picture after the
 * first is reached by decoding or seeking, taken at 32 bits, given the effect, and added to a
 * TGifPictureWriter at its time offset. Finish then closes the file with the total length.
 */
#include "convert/route_sample.h"

#include <filesystem>
#include <string>
#include <system_error>

#include "common/bitmap.h"
#include "common/number_text.h"
#include "convert/encoder_route.h"
#include "convert/sample_stretches.h"
#include "media/ff_gif_pictures.h"
#include "picture/effects.h"

namespace cw {

namespace {

// The size the route's "-s" asks for, or 0 x 0 for the pictures' own.
std::pair<int, int> RouteSize(const ConversionSettings& settings) {
  if (settings.SizeMode == smOriginalSize) return {0, 0};
  const auto number = [](const std::string& text) {
    const std::optional<double> value = ParseDecimal(text);
    // Text outside 1 to under 100000 counts as 0, and a 0 on either side gives 0 x 0: "320" and
    // "abc" give 0 x 0.
    return value && *value >= 1 && *value < 1e5 ? static_cast<int>(*value) : 0;
  };
  const int width = number(settings.OutputWidth), height = number(settings.OutputHeight);
  return width > 0 && height > 0 ? std::pair{width, height} : std::pair{0, 0};
}

}  // namespace

TRunReport MakeRouteSample(TFFDecoder& decoder, PlayerState& state, const ConversionSettings& settings,
                           int32_t pictures, TRunHost& host, TRunFlags& flags) {
  TRunReport report;
  report.OutputFrameCount = pictures;
  const int64_t step = settings.FrameStep();
  const std::vector<int64_t> keyTimes = decoder.KeyPictureTimes();
  std::error_code ignored;
  std::filesystem::create_directories(settings.ResultFolder(), ignored);
  const auto [width, height] = RouteSize(settings);
  TGifPictureWriter writer(EncoderResultPath(settings), width, height);
  // The route's hook hands the effect pictures of 32 bits.
  const int previewDepth = decoder.BitmapBitsPixel();
  decoder.SetBitmapBitsPixel(32);
  TBitmap picture;
  std::string error;
  for (int32_t i = 0; i < pictures && error.empty(); ++i) {
    // Picture 0 is the one the decoder already holds; picture i lies at StartTime + i × step.
    if (i > 0 && !ReachPicture(decoder, state, host, flags, settings.StartTime + i * step, step, keyTimes)) {
      report.Outcome = roCancelled;
      break;
    }
    if (!decoder.CopyToBitmap(picture)) error = "no picture to take: " + decoder.LastErrMsg();
    else {
      if (picture.BitsPerPixel() != 32) picture = ConvertToTrueColour(picture, 32);
      if (settings.Effect != "None") ApplyEffect(picture, settings.Effect);
      if (writer.Add(picture, i * step, error)) ++report.Written;
    }
  }
  // The preview's depth comes back on cancel and on error alike.
  decoder.SetBitmapBitsPixel(previewDepth);
  // A cancel returns before Finish, with the pictures added so far counted.
  if (report.Outcome == roCancelled) return report;
  // Finish runs only when no picture failed. Any error leaves Written at 0.
  if (error.empty()) writer.Finish(pictures * step, error);
  report.Outcome = roFinished;
  if (!error.empty()) {
    report.Written = 0;
    report.LastError = error;
  }
  return report;
}

}  // namespace cw
