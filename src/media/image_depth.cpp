#include "media/image_depth.h"

#include <algorithm>

#include "gif/gif_quantize.h"
#include "media/image_error.h"

namespace cw {

namespace {

int SquaredDistance(TRGBQuad a, TRGBQuad b) {
  const int r = a.Red - b.Red, g = a.Green - b.Green, bl = a.Blue - b.Blue;
  return r * r + g * g + bl * bl;
}

// Copies an indexed picture into `bits` per pixel with the first 2^bits palette
// entries; an index beyond them takes the nearest of those entries.
TBitmap Repack(const TBitmap& indexed, int bits) {
  const int limit = 1 << bits;
  const std::vector<TRGBQuad>& palette = indexed.Palette();
  const int kept = std::min<int>(limit, static_cast<int>(palette.size()));
  std::vector<int> map(256, 0);
  for (int i = 0; i < 256; ++i) {
    if (i < kept) {
      map[i] = i;
    } else if (i < static_cast<int>(palette.size()) && kept > 0) {
      int best = 0;
      for (int k = 1; k < kept; ++k)
        if (SquaredDistance(palette[i], palette[k]) < SquaredDistance(palette[i], palette[best])) best = k;
      map[i] = best;
    }
  }
  TBitmap result(indexed.Width(), indexed.Height(), bits);
  result.Palette().assign(palette.begin(), palette.begin() + kept);
  if (result.Palette().empty()) result.Palette().push_back(TRGBQuad{});
  for (int y = 0; y < indexed.Height(); ++y)
    for (int x = 0; x < indexed.Width(); ++x) result.SetPixelIndex(x, y, map[indexed.PixelIndex(x, y)]);
  return result;
}

// Number of palette entries the picture's pixels use (highest index + 1).
int UsedEntries(const TBitmap& indexed) {
  int highest = 0;
  for (int y = 0; y < indexed.Height(); ++y)
    for (int x = 0; x < indexed.Width(); ++x) highest = std::max(highest, indexed.PixelIndex(x, y));
  return highest + 1;
}

// True when the used entries are all black or white (a 1-bit save keeps them).
bool BlackAndWhite(const TBitmap& indexed, int used) {
  const std::vector<TRGBQuad>& palette = indexed.Palette();
  for (int i = 0; i < used && i < static_cast<int>(palette.size()); ++i)
    if (!(palette[i] == MakeRGBQuad(0, 0, 0) || palette[i] == MakeRGBQuad(255, 255, 255))) return false;
  return true;
}

TBitmap Reduce(const TBitmap& source, int bits) {
  if (source.BitsPerPixel() <= 8) {
    const int used = UsedEntries(source);
    if (used <= (1 << bits) && (bits > 1 || BlackAndWhite(source, used))) return Repack(source, bits);
  }
  TBitmap reduced;
  switch (bits) {
    case 1:
      reduced = QuantizeBitmap(source, rmMonochrome, dmNearest, nullptr, 8);
      break;
    // 16 colours band badly without dithering; 256 hardly need it.
    case 4:
      reduced = QuantizeBitmap(source, rmQuantize, dmFloydSteinberg, nullptr, 4);
      break;
    default:
      reduced = QuantizeBitmap(source, rmQuantize, dmNearest, nullptr, 8);
      break;
  }
  if (reduced.Empty() || reduced.BitsPerPixel() != 8) throw ImageException("Colour reduction failed");
  return Repack(reduced, bits);
}

}  // namespace

TBitmap ConvertToSaveDepth(const TBitmap& source, int bitsPerSample, int samplesPerPixel) {
  if (source.Empty()) throw ImageException("The picture is empty");
  TBitmap result;
  if (samplesPerPixel >= 3) {
    result = source.BitsPerPixel() == 24 ? source : ConvertToTrueColour(source, 24);
  } else {
    result = Reduce(source, bitsPerSample <= 1 ? 1 : (bitsPerSample <= 4 ? 4 : 8));
  }
  result.Transparent = source.Transparent;
  result.Mask = source.Mask;
  return result;
}

}  // namespace cw
