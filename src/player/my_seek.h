// Positioning the decoder and showing its current picture: the seek every part
// of the program uses (work range, capture, conversion run, timeline clicks).
#pragma once

#include <cstdint>

#include "media/ff_decoder.h"
#include "player/player_host.h"
#include "player/player_state.h"

namespace cw {

// Seeks to `pts` (µs) and decodes up to the first picture whose time stamp is at
// or after it, with no tolerance, keeping EstimatedPos (set to the target, then
// advanced by FrameDuration per decoded picture); the picture reached is shown.
// A stream without time stamps stops at the first picture after the seek. False
// when Esc (EscapeHeld) aborted the forward decoding; nothing is shown then.
[[nodiscard]] bool MYSeek(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host, int64_t pts);

// Shows the current picture. While the preview advances (play timer on) it first
// decodes the next picture, advancing EstimatedPos; false when there is none.
// Without a loaded video it shows the placeholder.
bool PaintCurrentFrame(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host);

}  // namespace cw
