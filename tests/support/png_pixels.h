// A PNG file's pixels as 8-bit RGB, read with libpng's simplified reader (any
// colour type and depth it can hold; transparency dropped).
#pragma once

#include <png.h>

#include <cstdint>
#include <string>
#include <vector>

namespace cw::test {

struct TPngPixels {
  bool Ok = false;
  std::string Error;
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;  // top row first
};

inline TPngPixels ReadPngPixels(const std::string& fileName) {
  TPngPixels pixels;
  png_image image{};
  image.version = PNG_IMAGE_VERSION;
  if (!png_image_begin_read_from_file(&image, fileName.c_str())) {
    pixels.Error = image.message;
    return pixels;
  }
  image.format = PNG_FORMAT_RGB;
  pixels.Rgb.resize(PNG_IMAGE_SIZE(image));
  if (!png_image_finish_read(&image, nullptr, pixels.Rgb.data(), 0, nullptr)) {
    pixels.Error = image.message;
    png_image_free(&image);
    return pixels;
  }
  pixels.Width = static_cast<int>(image.width);
  pixels.Height = static_cast<int>(image.height);
  pixels.Ok = true;
  return pixels;
}

}  // namespace cw::test
