#include "player/my_seek.h"

#include "player/player_delay.h"

namespace cw {

namespace {

constexpr int kSeekDecodeAttempts = 10;

// Copies the decoder's picture into the host's preview at 32 bits and draws it.
void ShowDecodedPicture(TFFDecoder& decoder, TPlayerHost& host) {
  decoder.SetBitmapBitsPixel(32);
  TBitmap* preview = host.PreviewBitmap();
  if (!preview) return;
  decoder.CopyToBitmap(*preview);
  host.ShowPreview();
}

}  // namespace

bool PaintCurrentFrame(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host) {
  if (host.PreviewAdvancing()) {
    if (!decoder.Decode(-1)) return false;
    state.EstimatedPos += state.FrameDuration;
    ShowDecodedPicture(decoder, host);
    return true;
  }
  if (state.TotalFrames > 0) {
    TBitmap* preview = host.PreviewBitmap();
    if (preview) {
      decoder.CopyToBitmap(*preview);
      host.ShowPreview();
    }
  } else {
    host.ShowPlaceholder();
  }
  return true;
}

bool MYSeek(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host, int64_t pts) {
  decoder.Seek(pts);
  state.EstimatedPos = pts;
  int64_t last = 0;
  for (int attempt = 0; attempt < kSeekDecodeAttempts; ++attempt) {
    if (!decoder.Decode(-1)) continue;
    state.EstimatedPos += state.FrameDuration;
    const TFrameInfo info = decoder.FrameInfo();
    last = info.PTS;
    // A picture without a time stamp gives nothing to aim at: the seek lands here.
    // The first picture of a stream is at 0 and does carry one, so a seek into
    // its group of pictures decodes on to the target.
    if (!info.HasPTS) {
      ShowDecodedPicture(decoder, host);
      return true;
    }
    break;
  }
  while (last < pts) {
    state.EstimatedPos += state.FrameDuration;
    if (!decoder.Decode(-1)) break;
    last = decoder.FrameInfo().PTS;
    Delay(host, 1);
    if (state.EscapeHeld) return false;
  }
  PaintCurrentFrame(decoder, state, host);
  state.EstimatedPos += state.FrameDuration;
  return true;
}

}  // namespace cw
