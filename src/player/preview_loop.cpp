/*
 * Plays the preview and steps the work range's two ends over one decoder. RunPlayLoop decodes,
 * advances EstimatedPos, waits in Delay for the pacer's due time and shows each picture; events
 * delivered inside Delay may set PlaybackIdle or move the decoder. StepStartBack seeks through
 * MYSeek. StepEndForward decodes forward across calls, and EndStepping records that its first seek
 * was done.
 */
#include "player/preview_loop.h"

#include "player/my_seek.h"
#include "player/player_delay.h"

namespace cw {

namespace {

void ShowHeldPicture(TFFDecoder& decoder, TPlayerHost& host) {
  decoder.SetBitmapBitsPixel(32);
  if (TBitmap* preview = host.PreviewBitmap(); preview && decoder.CopyToBitmap(*preview)) host.ShowPreview();
}

bool ReachedEnd(const TFFDecoder& decoder, const PlayerState& state) {
  const int64_t pts = decoder.FrameInfo().PTS;
  // A stamp of 0 may belong to a picture without one, so EstimatedPos decides then.
  if (pts == 0 && state.EstimatedPos >= state.EndTime) return true;
  return pts >= state.EndTime;
}

// Milliseconds, rounded up so a picture is never shown early.
int32_t CeilMilliseconds(TPlayPacer::Clock::duration wait) {
  using namespace std::chrono;
  return static_cast<int32_t>(ceil<milliseconds>(wait).count());
}

}  // namespace

TPlayEnd RunPlayLoop(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host, TPlayPacer& pacer) {
  // A fresh run re-anchors on the first picture it decodes.
  pacer.Restart();
  while (!state.PlaybackIdle) {
    if (ReachedEnd(decoder, state)) return peEndPoint;
    if (!host.PreviewAdvancing()) {
      PaintCurrentFrame(decoder, state, host);
      Delay(host, kHeldPreviewMilliseconds);
      // Restarting after each held pass keeps the paused time from counting as lateness once
      // advancing resumes.
      pacer.Restart();
      continue;
    }
    if (!decoder.Decode(-1)) return peStreamEnd;
    state.EstimatedPos += state.FrameDuration;
    const TFrameInfo info = decoder.FrameInfo();
    // The same rule as ShownPictureTime: the stamp, or the running estimate.
    const int64_t pts = info.HasPTS ? info.PTS : state.EstimatedPos;
    // Events are delivered while waiting; a pause, a seek or another video may
    // come in, and then the decoder's picture of now is the one to show.
    Delay(host, CeilMilliseconds(pacer.WaitBeforeShowing(pts, TPlayPacer::Clock::now())));
    ShowHeldPicture(decoder, host);
  }
  return peIdle;
}

bool PlayNeedsRewind(const TFFDecoder& decoder, const PlayerState& state) {
  return state.EstimatedPos >= state.EndTime || decoder.FrameInfo().PTS >= state.EndTime;
}

std::optional<int64_t> StepStartBack(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host) {
  state.EndStepping = false;
  // Example: StartTime 0 with EstimatedPos 5 s gives a target of 4.2 s; StartTime 3 s gives 2.2 s.
  const int64_t from = state.StartTime == 0 ? state.EstimatedPos : state.StartTime;
  const int64_t target = from - kStartStepMicroseconds;
  if (target < 0) return std::nullopt;
  if (!MYSeek(decoder, state, host, target)) return std::nullopt;
  // The seek happens before this check, so a target that is refused still moves the preview.
  if (target >= state.EndTime) return std::nullopt;
  state.StartTime = target;
  return target;
}

std::optional<int64_t> StepEndForward(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host) {
  // Only the first press of a run seeks; StepStartBack clears the flag, so the next Next seeks
  // again.
  if (!state.EndStepping) decoder.Seek(state.EndTime);
  state.EndStepping = true;
  if (decoder.Decode(-1)) {
    state.EstimatedPos += state.FrameDuration;
    ShowHeldPicture(decoder, host);
  }
  const int64_t t = decoder.FrameInfo().PTS;
  // A picture before the end point leaves it unchanged: the presses walk forward to it first.
  if (t < state.StartTime || t < state.EndTime) return std::nullopt;
  state.EndTime = t;
  return t;
}

}  // namespace cw
