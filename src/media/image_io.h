// Input/output side of an image view: the work image, the save parameters and the
// still writers.
#pragma once

#include <string>

#include "common/atomic_file.h"
#include "common/bitmap.h"
#include "media/image_layers.h"
#include "media/image_params.h"

namespace cw {

// Whether SaveToFile knows a writer for `fileName`'s extension (letter case ignored).
bool HasPictureExtension(const std::string& fileName);

class TImageIO {
 public:
  explicit TImageIO(TImageLayers& layers) : FLayers(layers) {}

  // The work image (layer 0); assign a picture to it, read it back.
  TBitmap& Bitmap() { return FLayers.Items[0].Bitmap; }
  const TBitmap& Bitmap() const { return FLayers.Items[0].Bitmap; }

  TImageParams Params;

  // Each writes the work image with the current Params; ImageException on failure.
  // With rrKeepExisting a file that takes the name while it is written is kept
  // (TFileAppeared).
  void SaveToFileJpeg(const std::string& fileName, TReplaceRule rule = rrReplace);
  void SaveToFileBMP(const std::string& fileName, TReplaceRule rule = rrReplace);
  void SaveToFileTGA(const std::string& fileName, TReplaceRule rule = rrReplace);
  void SaveToFileTIFF(const std::string& fileName, TReplaceRule rule = rrReplace);
  void SaveToFilePCX(const std::string& fileName, TReplaceRule rule = rrReplace);
  void SaveToFilePNG(const std::string& fileName, TReplaceRule rule = rrReplace);
  void SaveToFileICO(const std::string& fileName, TReplaceRule rule = rrReplace);
  void SaveToFileGIF(const std::string& fileName, TReplaceRule rule = rrReplace);
  // The writer chosen by the file name's extension, letter case ignored.
  void SaveToFile(const std::string& fileName, TReplaceRule rule = rrReplace);

 private:
  TImageLayers& FLayers;
};

}  // namespace cw
