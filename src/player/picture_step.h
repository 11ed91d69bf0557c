// Moving the paused preview by single pictures (the Left and Right keys) and
// the time of the picture it shows.
#pragma once

#include <cstdint>
#include <optional>

#include "media/ff_decoder.h"
#include "player/player_host.h"
#include "player/player_state.h"

namespace cw {

// The time of the picture shown: its time stamp, or EstimatedPos for a picture
// that carries none.
int64_t ShownPictureTime(const TFFDecoder& decoder, const PlayerState& state);

// Decodes and shows the next picture; its time, or none at the end of the stream.
std::optional<int64_t> StepPictureForward(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host);

// Shows the picture before the one shown, found by decoding from the key
// picture before it; its time, or none at the first picture, for pictures
// without time stamps (there is nothing to aim at), or when Esc aborted it.
std::optional<int64_t> StepPictureBack(TFFDecoder& decoder, PlayerState& state, TPlayerHost& host);

}  // namespace cw
