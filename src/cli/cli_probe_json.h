// probe --json: the facts probe prints, as one JSON object for scripts.
#pragma once

#include <string>

#include "player/player_state.h"

namespace cw::cli {

// {"Video": ..., "OriginalInfo": ..., "VideoDuration": 5000000, ..., "EndPoint": "00:00:05"}:
// the keys are the names probe prints, numbers stay numbers.
std::string ProbeJson(const std::string& video, const PlayerState& state);

// `text` as a JSON string, quotes included. Bytes that are not UTF-8 (a file name
// may hold any) become U+FFFD.
std::string JsonString(const std::string& text);

}  // namespace cw::cli
