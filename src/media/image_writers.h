// The still-image writers. Each converts the picture to the depth the parameters
// ask for, writes the whole file atomically and raises ImageException on failure
// (TFileAppeared when `rule` keeps a file that took the name meanwhile).
#pragma once

#include <string>

#include "common/atomic_file.h"
#include "common/bitmap.h"
#include "media/image_params.h"

namespace cw {

void SaveJpegFile(const TBitmap& picture, const TImageParams& params, const std::string& path,
                  TReplaceRule rule = rrReplace);
void SaveBMPFile(const TBitmap& picture, const TImageParams& params, const std::string& path,
                 TReplaceRule rule = rrReplace);
void SaveTGAFile(const TBitmap& picture, const TImageParams& params, const std::string& path,
                 TReplaceRule rule = rrReplace);
void SaveTIFFFile(const TBitmap& picture, const TImageParams& params, const std::string& path,
                  TReplaceRule rule = rrReplace);
void SavePCXFile(const TBitmap& picture, const TImageParams& params, const std::string& path,
                 TReplaceRule rule = rrReplace);
void SavePNGFile(const TBitmap& picture, const TImageParams& params, const std::string& path,
                 TReplaceRule rule = rrReplace);
void SaveICOFile(const TBitmap& picture, const TImageParams& params, const std::string& path,
                 TReplaceRule rule = rrReplace);
void SaveGIFFile(const TBitmap& picture, const TImageParams& params, const std::string& path,
                 TReplaceRule rule = rrReplace);

}  // namespace cw
