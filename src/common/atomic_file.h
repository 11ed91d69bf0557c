// Writing a file so that a failure never leaves a partial file behind: the data
// goes to a fresh temporary name in the target's folder and is renamed into place.
#pragma once

#include <functional>
#include <string>

namespace cw {

// Calls `write` with a temporary path in the same folder as `path`, then renames it
// to `path` (replacing an older file). When `write` throws, or the rename fails
// (std::filesystem::filesystem_error), the temporary file is removed and the error
// travels on; an older `path` stays untouched. A path holding a zero byte is
// refused (std::invalid_argument) before anything is touched.
void WriteViaTemporaryFile(const std::string& path, const std::function<void(const std::string& tempPath)>& write);

// A fresh temporary name beside `path`, hidden and recognisably ours:
// ".<file name>.cw<process id>-<16 hex digits>.<extension>" ("tmp" or "part").
std::string TemporaryNameFor(const std::string& path, const std::string& extension);

// Removes the temporary files named by TemporaryNameFor in `folder` whose process
// no longer runs (left by a killed program); anything else stays. Errors are ignored.
void RemoveStaleTemporaries(const std::string& folder);

}  // namespace cw
