#include "media/image_io.h"

#include <algorithm>
#include <cctype>
#include <filesystem>

#include "media/image_error.h"
#include "media/image_writers.h"

namespace cw {

void TImageIO::SaveToFileJpeg(const std::string& fileName) { SaveJpegFile(Bitmap(), Params, fileName); }
void TImageIO::SaveToFileBMP(const std::string& fileName) { SaveBMPFile(Bitmap(), Params, fileName); }
void TImageIO::SaveToFileTGA(const std::string& fileName) { SaveTGAFile(Bitmap(), Params, fileName); }
void TImageIO::SaveToFileTIFF(const std::string& fileName) { SaveTIFFFile(Bitmap(), Params, fileName); }
void TImageIO::SaveToFilePCX(const std::string& fileName) { SavePCXFile(Bitmap(), Params, fileName); }
void TImageIO::SaveToFilePNG(const std::string& fileName) { SavePNGFile(Bitmap(), Params, fileName); }
void TImageIO::SaveToFileICO(const std::string& fileName) { SaveICOFile(Bitmap(), Params, fileName); }
void TImageIO::SaveToFileGIF(const std::string& fileName) { SaveGIFFile(Bitmap(), Params, fileName); }

void TImageIO::SaveToFile(const std::string& fileName) {
  std::string extension = std::filesystem::path(fileName).extension().string();
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".jpg" || extension == ".jpeg" || extension == ".jpe") SaveToFileJpeg(fileName);
  else if (extension == ".bmp" || extension == ".dib") SaveToFileBMP(fileName);
  else if (extension == ".tga" || extension == ".targa") SaveToFileTGA(fileName);
  else if (extension == ".tif" || extension == ".tiff") SaveToFileTIFF(fileName);
  else if (extension == ".pcx") SaveToFilePCX(fileName);
  else if (extension == ".png") SaveToFilePNG(fileName);
  else if (extension == ".ico") SaveToFileICO(fileName);
  else if (extension == ".gif") SaveToFileGIF(fileName);
  else throw ImageException("Unknown picture format: " + fileName);
}

}  // namespace cw
