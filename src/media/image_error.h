// The error the image toolkit raises when a picture cannot be processed or written.
#pragma once

#include <stdexcept>
#include <string>

namespace cw {

class ImageException : public std::runtime_error {
 public:
  explicit ImageException(const std::string& message) : std::runtime_error(message) {}
};

}  // namespace cw
