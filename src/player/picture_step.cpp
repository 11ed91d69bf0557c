#include "player/picture_step.h"

#include <algorithm>

#include "player/my_seek.h"

namespace cw {

int64_t ShownPictureTime(const TFFDecoder& decoder, const PlayerState& state) {
  const TFrameInfo info = decoder.FrameInfo();
  return info.HasPTS ? info.PTS : state.EstimatedPos;
}

std::optional<int64_t> StepPictureForward(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host) {
  if (!decoder.Decode(-1)) return std::nullopt;
  state.EstimatedPos += state.FrameDuration;
  decoder.SetBitmapBitsPixel(32);
  if (TBitmap* preview = host.PreviewBitmap(); preview && decoder.CopyToBitmap(*preview)) host.ShowPreview();
  return ShownPictureTime(decoder, state);
}

std::optional<int64_t> StepPictureBack(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host) {
  const TFrameInfo shown = decoder.FrameInfo();
  if (!shown.Ready || !shown.HasPTS || shown.PTS <= 0) return std::nullopt;
  // The seek lands on the first picture at or after its target. Aiming half a
  // picture before the previous one lands on it also when the pictures' spacing
  // differs a little from FrameDuration (rates like 29.97 count whole frames).
  const int64_t target = std::max<int64_t>(0, shown.PTS - state.FrameDuration - state.FrameDuration / 2);
  if (!MYSeek(decoder, state, host, target)) return std::nullopt;
  return ShownPictureTime(decoder, state);
}

}  // namespace cw
