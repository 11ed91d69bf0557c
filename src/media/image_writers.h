// The still-image writers. Each converts the picture to the depth the parameters
// ask for, writes the whole file atomically and raises ImageException on failure.
#pragma once

#include <string>

#include "common/bitmap.h"
#include "media/image_params.h"

namespace cw {

void SaveJpegFile(const TBitmap& picture, const TImageParams& params, const std::string& path);
void SaveBMPFile(const TBitmap& picture, const TImageParams& params, const std::string& path);
void SaveTGAFile(const TBitmap& picture, const TImageParams& params, const std::string& path);
void SaveTIFFFile(const TBitmap& picture, const TImageParams& params, const std::string& path);
void SavePCXFile(const TBitmap& picture, const TImageParams& params, const std::string& path);
void SavePNGFile(const TBitmap& picture, const TImageParams& params, const std::string& path);
void SaveICOFile(const TBitmap& picture, const TImageParams& params, const std::string& path);
void SaveGIFFile(const TBitmap& picture, const TImageParams& params, const std::string& path);

}  // namespace cw
