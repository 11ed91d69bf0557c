#include "media/image_io.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "media/image_error.h"
#include "media/image_writers.h"

namespace cw {

void TImageIO::SaveToFileJpeg(const std::string& fileName, TReplaceRule rule) {
  SaveJpegFile(Bitmap(), Params, fileName, rule);
}
void TImageIO::SaveToFileBMP(const std::string& fileName, TReplaceRule rule) {
  SaveBMPFile(Bitmap(), Params, fileName, rule);
}
void TImageIO::SaveToFileTGA(const std::string& fileName, TReplaceRule rule) {
  SaveTGAFile(Bitmap(), Params, fileName, rule);
}
void TImageIO::SaveToFileTIFF(const std::string& fileName, TReplaceRule rule) {
  SaveTIFFFile(Bitmap(), Params, fileName, rule);
}
void TImageIO::SaveToFilePCX(const std::string& fileName, TReplaceRule rule) {
  SavePCXFile(Bitmap(), Params, fileName, rule);
}
void TImageIO::SaveToFilePNG(const std::string& fileName, TReplaceRule rule) {
  SavePNGFile(Bitmap(), Params, fileName, rule);
}
void TImageIO::SaveToFileICO(const std::string& fileName, TReplaceRule rule) {
  SaveICOFile(Bitmap(), Params, fileName, rule);
}
void TImageIO::SaveToFileGIF(const std::string& fileName, TReplaceRule rule) {
  SaveGIFFile(Bitmap(), Params, fileName, rule);
}

void TImageIO::SaveToFile(const std::string& fileName, TReplaceRule rule) {
  std::string extension = std::filesystem::path(fileName).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".jpg" || extension == ".jpeg" || extension == ".jpe") SaveToFileJpeg(fileName, rule);
  else if (extension == ".bmp" || extension == ".dib") SaveToFileBMP(fileName, rule);
  else if (extension == ".tga" || extension == ".targa") SaveToFileTGA(fileName, rule);
  else if (extension == ".tif" || extension == ".tiff") SaveToFileTIFF(fileName, rule);
  else if (extension == ".pcx") SaveToFilePCX(fileName, rule);
  else if (extension == ".png") SaveToFilePNG(fileName, rule);
  else if (extension == ".ico") SaveToFileICO(fileName, rule);
  else if (extension == ".gif") SaveToFileGIF(fileName, rule);
  else throw ImageException("Unknown picture format: " + fileName);
}

}  // namespace cw
