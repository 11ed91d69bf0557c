/*
 * Explains why a path cannot be read as a video. It looks the path up with std::filesystem and
 * names special file kinds; for anything else it tries to open the path for reading and returns
 * empty when that works.
 */
#include "player/input_kind.h"

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace cw {

namespace {

std::string Quoted(const std::string& text) { return "\"" + text + "\""; }

// Why a regular file cannot be opened for reading, or empty when it can.
std::string ReadRefusal(const std::string& path) {
  // Clearing errno means a failure leaves no stale code; if fopen fails without setting errno, EIO
  // is reported.
  errno = 0;
  if (std::FILE* file = std::fopen(path.c_str(), "rb")) {
    std::fclose(file);
    return {};
  }
  return std::error_code(errno != 0 ? errno : EIO, std::generic_category()).message();
}

}  // namespace

std::string NotAVideoFileMessage(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  // The error_code overload does not throw, and any lookup failure other than a missing path gives
  // the type none.
  const fs::file_status status = fs::status(path, error);
  const char* kind = nullptr;
  switch (status.type()) {
    case fs::file_type::not_found:
      return "The file " + Quoted(path) + " does not exist.";
    case fs::file_type::none:  // the system could not tell, a folder on the way barring the look
      return Quoted(path) + " cannot be read: " + error.message() + ".";
    case fs::file_type::directory:
      kind = "a folder";
      break;
    case fs::file_type::fifo:
      kind = "a named pipe";
      break;
    case fs::file_type::socket:
      kind = "a socket";
      break;
    case fs::file_type::character:
      kind = "a character device";
      break;
    case fs::file_type::block:
      kind = "a block device";
      break;
    default:
      if (const std::string reason = ReadRefusal(path); !reason.empty())
        return Quoted(path) + " cannot be read: " + reason + ".";
      return {};
  }
  // These messages quote only the file name, while the others quote the whole path.
  return Quoted(fs::path(path).filename().string()) + " is " + kind + ", not a video file.";
}

}  // namespace cw
