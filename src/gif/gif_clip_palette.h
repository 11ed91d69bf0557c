// One palette for many pictures: a histogram of their colours, split by variance
// (median cut that cuts where the squared error is least, not at the median) and
// refined with k-means. Distances are measured in a luma/chroma space where a
// luma step weighs more than a chroma step, as the eye sees it.
#pragma once

#include <cstdint>
#include <vector>

#include "gif/gif_types.h"

namespace cw {

// Weighted squared distance between two RGB colours: BT.709 luma difference
// squared plus kChromaWeight times the squared (scaled) colour differences.
struct TPerceptualPoint {
  float Y, U, V;
};
TPerceptualPoint PerceptualPoint(float red, float green, float blue);
inline float PerceptualDistance(const TPerceptualPoint& a, const TPerceptualPoint& b) {
  const float dy = a.Y - b.Y, du = a.U - b.U, dv = a.V - b.V;
  return dy * dy + du * du + dv * dv;
}

// Colour counts of pictures in boxes of 4x4x4 RGB values; each box keeps the
// exact sum of its colours so its mean stays exact. It also notices whether
// the pictures hold at most 256 distinct colours, and which.
class TClipHistogram {
 public:
  TClipHistogram();
  // Counts the pixels of one picture given as packed RGB bytes.
  void AddPixels(const uint8_t* rgb, size_t pixelCount);
  // The distinct colours when there were at most 256, else empty.
  const std::vector<TColor>& ExactColors() const { return FExact; }
  bool HasExactColors() const { return !FTooManyColors; }

  struct TBin {
    uint64_t Count;
    uint64_t Red, Green, Blue;  // sums
  };
  // The non-empty boxes.
  std::vector<TBin> Bins() const;

 private:
  std::vector<TBin> FBins;
  std::vector<uint64_t> FSeen;  // one bit per 24-bit colour, while tracking exact colours
  std::vector<TColor> FExact;
  bool FTooManyColors = false;
};

// At most `maxColors` colours for the histogram's pictures, most used first.
// Pictures with at most `maxColors` distinct colours get exactly those.
std::vector<TColor> BuildClipPalette(const TClipHistogram& histogram, int maxColors);

}  // namespace cw
