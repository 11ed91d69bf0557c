// Names of the files a run writes.
#pragma once

#include <cstdint>
#include <string>

#include "settings/conversion_settings.h"

namespace cw {

// The video's file name without folder and without everything from its last "."
// ("clip.mp4" -> "clip"; a name without "." stays whole).
std::string ResultBaseName(const std::string& inputFile);

// The file of output picture `index` of `count`: for the animated GIF the one
// name <ResultFolder><base>.gif; for stills <ResultFolder><base><number>.<ext>,
// the number zero-padded to as many digits as `count` has (clip000 .. clip119).
std::string ResultFileName(const ConversionSettings& settings, int32_t index, int32_t count);

}  // namespace cw
