// The palette entry nearest to a colour by the perceptual distance of
// gif_clip_palette.h: the palette sorted by luma, searched outwards from the
// query's luma until no nearer entry can lie further out. Exact, not approximate.
#pragma once

#include <cstdint>
#include <cstdlib>
#include <memory>
#include <vector>

#include "gif/gif_clip_palette.h"
#include "gif/gif_types.h"

namespace cw {

class TNearestColor {
 public:
  explicit TNearestColor(const std::vector<TColor>& palette);
  // Index into the palette given to the constructor; 0 for an empty palette.
  int Nearest(const TPerceptualPoint& point) const;

 private:
  std::vector<TPerceptualPoint> FPoints;  // sorted by luma
  std::vector<float> FLumas;
  std::vector<int> FIndex;  // palette index of each sorted entry
};

// TNearestColor with every answer remembered per 24-bit colour, for whole pictures.
// The tables are left uncleared (the known bits come from calloc), so only the
// pages of colours actually asked for are ever touched.
class TNearestColorCache {
 public:
  explicit TNearestColorCache(const std::vector<TColor>& palette);
  int Nearest(uint8_t red, uint8_t green, uint8_t blue) {
    const uint32_t key = red | (green << 8) | (blue << 16);
    uint64_t& word = FKnown[key >> 6];
    const uint64_t bit = uint64_t{1} << (key & 63);
    if (!(word & bit)) {
      FAnswer[key] = static_cast<uint8_t>(FSearch.Nearest(PerceptualPoint(red, green, blue)));
      word |= bit;
    }
    return FAnswer[key];
  }

 private:
  struct TFree {
    void operator()(void* p) const { std::free(p); }
  };
  TNearestColor FSearch;
  std::unique_ptr<uint64_t[], TFree> FKnown;  // one bit per 24-bit colour
  std::unique_ptr<uint8_t[]> FAnswer;         // valid where the bit is set
};

}  // namespace cw
