// One palette for many pictures: a histogram of their colours, split by variance
// (median cut that cuts where the squared error is least, not at the median) and
// refined with k-means. Distances are measured in a luma/chroma space where a
// luma step weighs more than a chroma step, as the eye sees it.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "gif/gif_types.h"

namespace cw {

// Weighted squared distance between two RGB colours: BT.709 luma difference
// squared plus kChromaWeight times the squared (scaled) colour differences.
struct TPerceptualPoint {
  float Y, U, V;
};
// How much a chroma difference counts against a luma difference: a quarter in
// squared units. Well below 1 because the eye resolves luma steps far better (and
// the palette's few entries go where they are seen); not 0, so hues stay put.
constexpr float kChromaScale = 0.5f;
// Inline: the encoder asks this several times for every pixel of every frame.
inline TPerceptualPoint PerceptualPoint(float red, float green, float blue) {
  const float y = 0.2126f * red + 0.7152f * green + 0.0722f * blue;
  return {y, (blue - y) * 0.5389f * kChromaScale, (red - y) * 0.6350f * kChromaScale};
}
inline float PerceptualDistance(const TPerceptualPoint& a, const TPerceptualPoint& b) {
  const float dy = a.Y - b.Y, du = a.U - b.U, dv = a.V - b.V;
  return dy * dy + du * du + dv * dv;
}

// Colour counts of pictures in boxes of 2x2x2 RGB values; each box keeps the
// exact sum of its colours so its mean stays exact. It also notices whether
// the pictures hold at most 256 distinct colours, and which. The boxes are kept
// in pages of 8x8x8 neighbouring boxes, made when first used: a clip touches a
// small part of the 2 million boxes, and clearing all of them would cost a
// short clip more than counting it.
class TClipHistogram {
 public:
  // Counts the pixels of one picture given as packed RGB bytes.
  void AddPixels(const uint8_t* rgb, size_t pixelCount);
  // The distinct colours when there were at most 256, else empty.
  const std::vector<TColor>& ExactColors() const { return FExact; }
  bool HasExactColors() const { return !FTooManyColors; }

  struct TBin {
    uint64_t Count;
    uint64_t Red, Green, Blue;  // sums
  };
  // The non-empty boxes, in the order of their RGB values.
  std::vector<TBin> Bins() const;

 private:
  TBin& BinOf(uint8_t red, uint8_t green, uint8_t blue);
  void NoteColor(TColor colour);

  std::vector<std::unique_ptr<TBin[]>> FPages;
  std::vector<uint32_t> FExactSlots;  // colour + 1 of the distinct colours so far; 0: empty
  std::vector<TColor> FExact;
  bool FTooManyColors = false;
};

// At most `maxColors` colours for the histogram's pictures, most used first.
// Pictures with at most `maxColors` distinct colours get exactly those. `step`,
// when given, is called every little while (it may throw to stop the work).
std::vector<TColor> BuildClipPalette(const TClipHistogram& histogram, int maxColors,
                                     const std::function<void()>& step = {});

}  // namespace cw
