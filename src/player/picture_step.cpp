#include "player/picture_step.h"

#include "player/my_seek.h"
#include "player/player_delay.h"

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
  // FrameDuration cannot aim at the picture before: it is the duration shared out
  // over a whole-number rate (a 60 per second clip counts 25). So the pictures
  // from the key picture before the one shown are decoded to find the last
  // before it; the seek to that time then lands on it exactly.
  decoder.Seek(shown.PTS - 1);
  std::optional<int64_t> before;
  while (decoder.Decode(-1)) {
    const TFrameInfo info = decoder.FrameInfo();
    if (!info.HasPTS || info.PTS >= shown.PTS) break;
    before = info.PTS;
    Delay(host, 1);
    if (state.EscapeHeld) break;
  }
  if (state.EscapeHeld) return std::nullopt;
  if (!before) {
    // Nothing before it after all: the decoder goes back to the picture shown.
    (void)MYSeek(decoder, state, host, shown.PTS);
    return std::nullopt;
  }
  if (!MYSeek(decoder, state, host, *before)) return std::nullopt;
  return ShownPictureTime(decoder, state);
}

}  // namespace cw
