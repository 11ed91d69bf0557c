#include "player/input_kind.h"

#include <filesystem>
#include <system_error>

namespace cw {

std::string NotAVideoFileMessage(const std::string& path) {
  namespace fs = std::filesystem;
  std::error_code error;
  const char* kind = nullptr;
  switch (fs::status(path, error).type()) {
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
      return {};
  }
  std::string message = "\"";
  message += fs::path(path).filename().string();
  message += "\" is ";
  message += kind;
  message += ", not a video file.";
  return message;
}

}  // namespace cw
