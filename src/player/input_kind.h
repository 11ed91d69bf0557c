// What a path names when it is not a file a video can be read from: nothing at
// all, a file this program may not read, a folder, a named pipe, a socket or a
// device. Opening a named pipe would wait for a writer for ever, so such inputs
// are refused before the decoder sees them; the others are named here because
// the decoder would only say that it did not recognise the format.
#pragma once

#include <string>

namespace cw {

// The refusal for `path` ("\"clips\" is a folder, not a video file.", "\"/videos/
// clip.mp4\" does not exist.", "\"clip.mp4\" cannot be read: Permission denied."),
// or empty when it names a regular file (also through a link) that can be opened
// for reading.
std::string NotAVideoFileMessage(const std::string& path);

}  // namespace cw
