// Writing a file so that a failure never leaves a partial file behind.
#pragma once

#include <functional>
#include <ostream>
#include <string>

#include "common/atomic_file.h"

namespace cw {

// Calls `write` on a temporary file in the target's folder and renames it to
// `fileName` as `rule` says when everything was written; on any error the temporary
// file is removed, an older `fileName` stays untouched, and the error propagates
// (TFileAppeared when `rule` kept a file that took the name meanwhile).
void WriteFileAtomically(const std::string& fileName, const std::function<void(std::ostream&)>& write,
                         TReplaceRule rule = rrReplace);

}  // namespace cw
