#include "media/image_error.h"
#include "media/image_writers.h"

namespace cw {

void SaveGIFFile(const TBitmap&, const TImageParams&, const std::string& path) {
  throw ImageException("GIF writer pending: " + path);
}

}  // namespace cw
