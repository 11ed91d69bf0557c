// What a path names when it is not a file a video can be read from: a folder, a
// named pipe, a socket or a device. Opening a named pipe would wait for a writer
// for ever, so such inputs are refused before the decoder sees them.
#pragma once

#include <string>

namespace cw {

// The refusal for `path` ("\"clips\" is a folder, not a video file."), or empty
// when it names a regular file (also through a link) or nothing at all (the
// decoder then reports the missing file as usual).
std::string NotAVideoFileMessage(const std::string& path);

}  // namespace cw
