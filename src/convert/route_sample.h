// The encoder route's animated GIF for one stretch of a work range, made from the
// pictures the caller's decoder takes: the route's filters, GIF encoder and muxer
// (TGifPictureWriter) fed those pictures, instead of a task of its own that opens
// the video and decodes it again from the key picture before the stretch.
#pragma once

#include <cstdint>

#include "convert/conversion_run.h"
#include "convert/run_host.h"
#include "media/ff_decoder.h"
#include "player/player_state.h"
#include "settings/conversion_settings.h"

namespace cw {

// Writes the GIF of the `pictures` output pictures from `settings.StartTime`
// (the decoder holds the first of them) under the name the route gives it, in
// `settings`' result folder. The report counts the pictures asked for and
// written; it is cancelled when the host's Pump asked to stop.
TRunReport MakeRouteSample(TFFDecoder& decoder, PlayerState& state, const ConversionSettings& settings,
                           int32_t pictures, TRunHost& host, TRunFlags& flags);

}  // namespace cw
