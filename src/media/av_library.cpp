/*
 * Checks, once per process, that each FFmpeg library the loader bound reports the major version
 * the program was compiled against. On success it silences FFmpeg's logging and sets an atomic
 * flag that AVLibrariesLoaded reads. ErrorText turns an FFmpeg error code into its message.
 */
#include "media/av_library.h"

#include <atomic>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/avutil.h>
#include <libswresample/swresample.h>
#include <libswscale/swscale.h>
}

#include "media/ff_handles.h"

namespace cw {

namespace {

std::atomic<bool> librariesLoaded{false};

struct TLibraryVersion {
  const char* Name;
  unsigned BuiltMajor;
  unsigned (*Version)();
};

// Each entry pairs the major version from the headers with the library's own run-time version
// call.
const TLibraryVersion kLibraries[] = {
    {"libavutil", LIBAVUTIL_VERSION_MAJOR, avutil_version},
    {"libavcodec", LIBAVCODEC_VERSION_MAJOR, avcodec_version},
    {"libavformat", LIBAVFORMAT_VERSION_MAJOR, avformat_version},
    {"libswscale", LIBSWSCALE_VERSION_MAJOR, swscale_version},
    {"libswresample", LIBSWRESAMPLE_VERSION_MAJOR, swresample_version},
};

}  // namespace

bool AVLibrariesLoaded() { return librariesLoaded.load(); }

bool LoadAVLibraries(const std::string& folder, std::string& error) {
  // Once set, the flag is never cleared, so later calls skip the checks; after a failure nothing
  // is stored and the next call checks again.
  if (librariesLoaded.load()) return true;
  // A major version other than the one we were built against has another ABI.
  for (const TLibraryVersion& library : kLibraries) {
    const unsigned found = AV_VERSION_MAJOR(library.Version());
    if (found != library.BuiltMajor) {
      error = std::string(library.Name) + " " + std::to_string(found) + " found (in \"" + folder +
              "\" or the system), " + std::to_string(library.BuiltMajor) + " needed";
      return false;
    }
  }
  av_log_set_level(AV_LOG_QUIET);
  librariesLoaded.store(true);
  return true;
}

namespace ff {
std::string ErrorText(int error) {
  char text[AV_ERROR_MAX_STRING_SIZE] = {};
  av_strerror(error, text, sizeof text);
  return text;
}
}  // namespace ff

}  // namespace cw
