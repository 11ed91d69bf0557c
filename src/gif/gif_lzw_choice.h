// Indices chosen with the LZW coder in mind. Where several palette entries are
// close enough to a pixel (or it may stay transparent), the one that lets the
// string matched so far grow is taken, so the coder writes fewer, longer codes.
// The choice follows the coder's own greedy matching and table resets, so the
// strings it plans are the strings the writer finds.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "gif/gif_clip_palette.h"

namespace cw {

// What each pixel of a frame (in writing order) may become.
struct TPixelChoices {
  std::vector<TPerceptualPoint> Source;  // the wanted colour
  std::vector<uint8_t> Nearest;          // the best palette entry
  std::vector<float> Limit;              // any entry at most this far from Source will do
  std::vector<uint8_t> MayStay;          // the transparent index will do (what is shown is close enough)
  void Resize(size_t count) {
    Source.resize(count);
    Nearest.resize(count);
    Limit.resize(count);
    MayStay.resize(count);
  }
};

// Picks the index of every pixel. `palette` holds the perceptual points of the
// table's entries; `transparentIndex` is -1 when the frame has none. With
// `searchSteps` 0 each pixel goes on with the string matched so far where it can
// (greedy, as the coder matches); above 0 each string is the longest a search of
// the coder's table finds within that many steps.
std::vector<uint8_t> ChooseIndices(const TPixelChoices& pixels, const std::vector<TPerceptualPoint>& palette,
                                   int transparentIndex, int searchSteps = 0, float codeWeight = 0);

// The same for frame after frame, keeping the coder's table between them.
class TIndexChooser {
 public:
  TIndexChooser();
  ~TIndexChooser();
  // 0 (the default): greedy; else the steps of each search for the longest string.
  void SetSearch(int steps, float codeWeight) {
    FSearchSteps = steps;
    FCodeWeight = codeWeight;
  }
  void Choose(const TPixelChoices& pixels, const std::vector<TPerceptualPoint>& palette, int transparentIndex,
              std::vector<uint8_t>& chosen);

 private:
  void ChooseLongest(const TPixelChoices& pixels, const std::vector<TPerceptualPoint>& palette, int transparentIndex,
                     std::vector<uint8_t>& chosen);
  std::unique_ptr<class TStringTree> FTree;
  int FSearchSteps = 0;
  float FCodeWeight = 0;
};

}  // namespace cw
