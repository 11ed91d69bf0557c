// The player's loops over the decoder: playing to the end point, and stepping
// the two ends of the work range with the Previous and Next buttons. They run
// on the front end's thread and deliver its events while they work, so the
// flags of PlayerState may change under them; they re-read them at every pass.
#pragma once

#include <cstdint>
#include <optional>

#include "media/ff_decoder.h"
#include "player/play_pacer.h"
#include "player/player_host.h"
#include "player/player_state.h"

namespace cw {

// Why a play loop ended.
enum TPlayEnd {
  peIdle,       // PlaybackIdle was set (pause, stop, closing)
  peEndPoint,   // the picture reached EndTime
  peStreamEnd,  // no further picture could be decoded
};

// Plays from wherever the decoder stands while PlaybackIdle is false, until the
// current picture reaches EndTime (or EstimatedPos does, for pictures without
// time stamps) or decoding fails. While the host's preview advances, each pass
// decodes a picture, delivers events until the pacer says it is due, then shows
// it; while it is held, the current picture is shown again every 20 ms. Does
// not touch the flags or any control: the caller does, before and after.
TPlayEnd RunPlayLoop(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host, TPlayPacer& pacer);

// True when play must first rewind to the start point: the position stands at
// or past the end point.
bool PlayNeedsRewind(const TFFDecoder& decoder, const PlayerState& state);

// Previous: the start point 0.8 s earlier (0.8 s before the preview's position
// while the start is 0), after seeking there. Clears EndStepping. The new start
// point when it was taken; none when it would be negative, Esc aborted the seek,
// or it is not before the end point.
std::optional<int64_t> StepStartBack(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host);

// Next: the first press seeks to the end point, every press decodes and shows
// the next picture; once a picture lies at or after both points the end point
// moves to it. The new end point when it moved.
std::optional<int64_t> StepEndForward(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host);

inline constexpr int64_t kStartStepMicroseconds = 800000;
inline constexpr int32_t kHeldPreviewMilliseconds = 20;

}  // namespace cw
