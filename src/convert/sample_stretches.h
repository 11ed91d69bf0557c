// Converting a few stretches of a work range, one after another, with one decoder.
// Each stretch is reached by decoding on from where the stretch before left the
// decoder when no key picture lies between (a seek would decode those pictures
// again from the key picture before them), else by a seek. Either way a stretch
// takes exactly the pictures a run of the whole range takes at those times.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

#include "convert/conversion_run.h"
#include "convert/run_host.h"
#include "media/ff_decoder.h"
#include "media/ff_encoder.h"
#include "player/player_state.h"
#include "settings/conversion_settings.h"

namespace cw {

// A stretch of the output pictures: the first one's index and how many follow on.
struct TSampleWindow {
  int32_t First = 0;
  int32_t Count = 0;
};

// Whether decoding on from the held picture reaches `target` (µs) with less work
// than a seek: the seek would start at the latest key picture at or before the
// target (`keyTimes`, in order), and that lies at or before the held picture.
// Without an index, or without a stamped picture before the target, a seek it is.
bool DecodingOnIsCheaper(const TFrameInfo& held, int64_t target, const std::vector<int64_t>& keyTimes);

// Puts the decoder on the first picture at or after `target` (µs), the picture a
// seek there lands on: where it is when the held picture is stamped at the target,
// else by decoding on or by a seek, whichever DecodingOnIsCheaper says. False when the host's Pump asked to stop.
bool ReachPicture(TFFDecoder& decoder, PlayerState& state, TRunHost& host, const TRunFlags& flags, int64_t target,
                  int64_t step, const std::vector<int64_t>& keyTimes);

// The folder stretch `index` of a plan is converted into, under `folder`.
std::filesystem::path StretchFolder(const std::filesystem::path& folder, size_t index);

// Converts each stretch of `plan` (output pictures of the range `settings` holds,
// in order, not overlapping) as a run of its own into its StretchFolder, with
// `settings`' every other choice. A plan of one stretch over every picture converts the range itself.
// The encoder route's stretches are made from the decoder's pictures (MakeRouteSample)
// but for the range itself, which the route makes as it would.
// Returns the runs' reports, in order; the last is cancelled (and no more follow)
// when the host's Pump asked to stop (`flags.CancelRequested` or `state.EscapeHeld`).
std::vector<TRunReport> ConvertStretches(TFFDecoder& decoder, TFFEncoder& encoder, PlayerState& state,
                                         const ConversionSettings& settings, const std::vector<TSampleWindow>& plan,
                                         const std::filesystem::path& folder, TRunHost& host, TRunFlags& flags);

}  // namespace cw
