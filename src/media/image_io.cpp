/*
 * Saves the work image (layer 0 of the shared TImageLayers) with the current Params by handing
 * both to the matching format writer. Each SaveToFileX method is a single call to its writer.
 * SaveToFile picks the writer from the file name's extension, and HasPictureExtension uses the
 * same lookup, so the two agree on which names are known. A name with no known extension raises
 * ImageException.
 */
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

namespace {

enum TPictureKind { pkNone, pkJpeg, pkBmp, pkTga, pkTiff, pkPcx, pkPng, pkIco, pkGif };

// The writer a file name's extension picks.
TPictureKind PictureKindOf(const std::string& fileName) {
  // extension() keeps the dot and only the last suffix, so "shot.tar.PNG" gives ".PNG", which is
  // lowered to ".png" and gives pkPng. A name that is only ".png" counts as a stem with no
  // extension, so it falls through to pkNone.
  std::string extension = std::filesystem::path(fileName).extension().string();
  // Each char is cast to unsigned char because std::tolower has undefined behaviour for negative
  // values other than EOF.
  std::transform(extension.begin(), extension.end(), extension.begin(),
                 [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  if (extension == ".jpg" || extension == ".jpeg" || extension == ".jpe") return pkJpeg;
  if (extension == ".bmp" || extension == ".dib") return pkBmp;
  if (extension == ".tga" || extension == ".targa") return pkTga;
  if (extension == ".tif" || extension == ".tiff") return pkTiff;
  if (extension == ".pcx") return pkPcx;
  if (extension == ".png") return pkPng;
  if (extension == ".ico") return pkIco;
  if (extension == ".gif") return pkGif;
  return pkNone;
}

}  // namespace

bool HasPictureExtension(const std::string& fileName) { return PictureKindOf(fileName) != pkNone; }

void TImageIO::SaveToFile(const std::string& fileName, TReplaceRule rule) {
  switch (PictureKindOf(fileName)) {
    case pkJpeg:
      return SaveToFileJpeg(fileName, rule);
    case pkBmp:
      return SaveToFileBMP(fileName, rule);
    case pkTga:
      return SaveToFileTGA(fileName, rule);
    case pkTiff:
      return SaveToFileTIFF(fileName, rule);
    case pkPcx:
      return SaveToFilePCX(fileName, rule);
    case pkPng:
      return SaveToFilePNG(fileName, rule);
    case pkIco:
      return SaveToFileICO(fileName, rule);
    case pkGif:
      return SaveToFileGIF(fileName, rule);
    // pkNone leaves the switch and reaches the throw below; every other case returns.
    case pkNone:
      break;
  }
  throw ImageException("Unknown picture format: " + fileName);
}

}  // namespace cw
