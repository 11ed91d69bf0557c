// Input/output side of an image view: the work image, the save parameters and the
// still writers.
#pragma once

#include <string>

#include "common/bitmap.h"
#include "media/image_layers.h"
#include "media/image_params.h"

namespace cw {

class TImageIO {
 public:
  explicit TImageIO(TImageLayers& layers) : FLayers(layers) {}

  // The work image (layer 0); assign a picture to it, read it back.
  TBitmap& Bitmap() { return FLayers.Items[0].Bitmap; }
  const TBitmap& Bitmap() const { return FLayers.Items[0].Bitmap; }

  TImageParams Params;

  // Each writes the work image with the current Params; ImageException on failure.
  void SaveToFileJpeg(const std::string& fileName);
  void SaveToFileBMP(const std::string& fileName);
  void SaveToFileTGA(const std::string& fileName);
  void SaveToFileTIFF(const std::string& fileName);
  void SaveToFilePCX(const std::string& fileName);
  void SaveToFilePNG(const std::string& fileName);
  void SaveToFileICO(const std::string& fileName);
  void SaveToFileGIF(const std::string& fileName);
  // The writer chosen by the file name's extension, letter case ignored.
  void SaveToFile(const std::string& fileName);

 private:
  TImageLayers& FLayers;
};

}  // namespace cw
