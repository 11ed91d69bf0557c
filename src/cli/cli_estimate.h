// convert --estimate: the expected size of the result, printed instead of a run.
#pragma once

#include <string>

#include "settings/conversion_settings.h"

namespace cw::cli {

// Prints "Expected size: 3.1 MB (3245678 bytes)" on stdout, after `label` when it
// is not empty; writes no file. Returns the exit code: 0, 1 when no estimate could
// be made (the reason on stderr), or the interrupt's code after Ctrl-C.
int PrintEstimate(const ConversionSettings& settings, const std::string& label);

}  // namespace cw::cli
