// Save parameters of an image view. They belong to the view for its whole life:
// every write reads them as they stand and a caller changes only what it needs.
#pragma once

#include <array>
#include <string>

namespace cw {

enum TIOTIFFCompression { ioTIFF_UNCOMPRESSED, ioTIFF_LZW, ioTIFF_JPEG, ioTIFF_ZIP };

enum TIOPNGFilter { ioPNG_FILTER_NONE, ioPNG_FILTER_SUB, ioPNG_FILTER_UP, ioPNG_FILTER_AVG, ioPNG_FILTER_PAETH };

struct TIconSize {
  int Width = 0;
  int Height = 0;
  friend bool operator==(const TIconSize&, const TIconSize&) = default;
};

struct TImageParams {
  // Depth the writers convert to: 1/1 black and white, 4/1 16 colours, 8/1 256
  // colours, 8/3 true colour.
  int BitsPerSample = 8;
  int SamplesPerPixel = 3;

  int JPEG_Quality = 80;
  std::string EXIF_Make;
  std::string EXIF_Model;
  std::string EXIF_Software;
  bool EXIF_HasEXIFData = false;

  bool TGA_Compressed = false;

  TIOTIFFCompression TIFF_Compression = ioTIFF_UNCOMPRESSED;
  int TIFF_JPEGQuality = 80;

  TIOPNGFilter PNG_Filter = ioPNG_FILTER_NONE;
  int PNG_Compression = 6;

  // Images of an icon file, written up to the first empty size.
  static constexpr int MaxIconImages = 8;
  std::array<TIconSize, MaxIconImages> ICO_Sizes{TIconSize{64, 64}};
  std::array<int, MaxIconImages> ICO_BitCount{8};
};

}  // namespace cw
