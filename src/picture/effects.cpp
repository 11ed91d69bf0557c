/*
 * Applies named effects in place to 24- or 32-bit pictures, walking storage rows from row 0 up
 * through TPixels. Per-pixel work runs through ForEachPixel, lookup tables through MapChannels,
 * and blur and sharpen through ForEachWithDiagonals. ApplyEffect and ApplyWorkImageEffect share
 * ApplyCommonEffect and differ only for GrayScale, Invert and Brighten, which the work-image route
 * hands to the view's own processing.
 */
#include "picture/effects.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <vector>

#include "picture/black_white.h"
#include "picture/noise_source.h"

namespace cw {

namespace {

using TTable = std::array<uint8_t, 256>;

inline uint8_t Clamp(int v) { return static_cast<uint8_t>(v < 0 ? 0 : (v > 255 ? 255 : v)); }

// A picture's rows as the effects walk them: storage row 0 (the bottom) first.
struct TPixels {
  TBitmap& Bitmap;
  int Step;  // bytes per pixel
  int Width() const { return Bitmap.Width(); }
  int Height() const { return Bitmap.Height(); }
  uint8_t* Row(int r) { return Bitmap.StorageRow(r); }
};

template <typename F>
void ForEachPixel(TPixels& p, F&& f) {
  for (int r = 0; r < p.Height(); ++r) {
    uint8_t* q = p.Row(r);
    for (int x = 0; x < p.Width(); ++x, q += p.Step) f(q);
  }
}

void MapChannels(TPixels& p, const TTable& blue, const TTable& green, const TTable& red) {
  ForEachPixel(p, [&](uint8_t* q) {
    q[0] = blue[q[0]];
    q[1] = green[q[1]];
    q[2] = red[q[2]];
  });
}

TTable Identity() {
  TTable t;
  for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>(v);
  return t;
}

const TTable& Zero() {
  static const TTable zero{};
  return zero;
}

void BlackWhite(TBitmap& bitmap, TPixels& p) {
  ForEachPixel(p, [](uint8_t* q) {
    // The weights add to 256 and 32512 is 127 * 256: a grey of 128 gives 32768 and turns white,
    // while a grey of 127 gives exactly 32512 and turns black.
    const uint8_t level = 77 * q[2] + 150 * q[1] + 29 * q[0] > 32512 ? 255 : 0;
    q[0] = q[1] = q[2] = level;
  });
  // Every pixel is already black or white, so the reduction only moves the picture onto the
  // two-colour palette.
  ReduceToBlackAndWhite(bitmap, dmNearest);
}

// Grey through an 8-bit picture: g = t(R) + t(G) + t(B) with t(v) = 22102 v / 65536,
// shown through a 256-entry black-to-white palette built in 16.16 steps of 257,
// whose levels are 0, then k - 1 for entries 1..254, then 255.
void GrayScaleTable(TPixels& p) {
  static const TTable third = [] {
    TTable t;
    // t(255) is 85, so three entries add to at most 255 and stay a valid index into level; a grey
    // of 128 gives 43 per channel, 129 in all, shown as 128.
    for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>((22102 * v) >> 16);
    return t;
  }();
  static const TTable level = [] {
    TTable t;
    for (int k = 0; k < 256; ++k) t[k] = static_cast<uint8_t>(k == 0 ? 0 : (k == 255 ? 255 : k - 1));
    return t;
  }();
  ForEachPixel(p, [](uint8_t* q) { q[0] = q[1] = q[2] = level[third[q[0]] + third[q[1]] + third[q[2]]]; });
}

void Emboss(TPixels& p) {
  for (int r = 0; r < p.Height(); ++r) {
    uint8_t* row = p.Row(r);
    // Pixels are written left to right, so row[x + 1] is still unwritten when pixel x is; equal
    // neighbours give (v + 255 - v) / 2 = 127.
    for (int x = 0; x + 1 < p.Width(); ++x)
      for (int ch = 0; ch < 3; ++ch)
        row[x * p.Step + ch] = static_cast<uint8_t>((row[(x + 1) * p.Step + ch] + 255 - row[x * p.Step + ch]) / 2);
    uint8_t* last = row + (p.Width() - 1) * p.Step;
    last[0] = last[1] = last[2] = 127;
  }
}

// Visits every pixel in storage order with the byte offsets of its four diagonal
// neighbours at distance a (coordinates moved to the nearest edge). The rows are
// read through the picture itself, so a neighbour already processed in this pass
// is seen with its new value.
template <typename F>
void ForEachWithDiagonals(TPixels& p, int a, F&& f) {
  const int width = p.Width();
  std::vector<int> left(width), right(width);
  for (int x = 0; x < width; ++x) {
    left[x] = std::clamp(x - a, 0, width - 1) * p.Step;
    right[x] = std::clamp(x + a, 0, width - 1) * p.Step;
  }
  for (int r = 0; r < p.Height(); ++r) {
    // Lower rows are already rewritten in this pass, and near the bottom edge the clamp can even
    // make below the current row.
    const uint8_t* below = p.Row(std::clamp(r - a, 0, p.Height() - 1));
    const uint8_t* above = p.Row(std::clamp(r + a, 0, p.Height() - 1));
    uint8_t* row = p.Row(r);
    for (int x = 0; x < width; ++x)
      for (int ch = 0; ch < 3; ++ch) {
        const int sum = below[left[x] + ch] + below[right[x] + ch] + above[left[x] + ch] + above[right[x] + ch];
        uint8_t& v = row[x * p.Step + ch];
        v = f(v, sum);
      }
  }
}

void Blur(TPixels& p) {
  for (int a = 1; a <= 3; ++a)
    ForEachWithDiagonals(p, a, [](uint8_t, int sum) { return static_cast<uint8_t>(sum / 4); });
}

void Sharpen(TPixels& p) {
  // C++ division truncates toward zero, as the rule asks.
  ForEachWithDiagonals(p, 1, [](uint8_t v, int sum) { return Clamp((10 * v - sum) / 6); });
}

void Noise(TPixels& p) {
  std::vector<int> offsets(p.Width());
  for (int r = 0; r < p.Height(); ++r) {
    // One offset per pixel moves all three of its channels by the same amount before clamping;
    // each row draws a fresh set.
    DrawNoise(offsets.data(), p.Width());
    uint8_t* q = p.Row(r);
    for (int x = 0; x < p.Width(); ++x, q += p.Step) {
      q[0] = Clamp(q[0] + offsets[x]);
      q[1] = Clamp(q[1] + offsets[x]);
      q[2] = Clamp(q[2] + offsets[x]);
    }
  }
}

// Screen blend of the picture with itself: 255 - (255 - v)^2 / 255, rounded down.
const TTable& BrightenTable() {
  static const TTable table = [] {
    TTable t;
    // v = 128 gives 255 - 127 * 127 / 255 = 191.75, stored as 191; 0 and 255 map to themselves.
    for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>(std::floor(255.0 - (255.0 - v) * (255.0 - v) / 255.0));
    return t;
  }();
  return table;
}

const TTable& InvertTable() {
  static const TTable table = [] {
    TTable t;
    for (int v = 0; v < 256; ++v) t[v] = static_cast<uint8_t>(255 - v);
    return t;
  }();
  return table;
}

// Effects that are the same on both routes; false when the name is not one of them.
bool ApplyCommonEffect(TBitmap& bitmap, const std::string& effect) {
  if (bitmap.BitsPerPixel() != 24 && bitmap.BitsPerPixel() != 32) {
    throw std::invalid_argument("effects need a 24- or 32-bit picture");
  }
  // Step is 3 or 4; the per-pixel loops touch only the first three bytes.
  TPixels p{bitmap, bitmap.BitsPerPixel() / 8};
  // An empty picture of the right depth counts as handled, so no effect reaches for a row or
  // column that is not there.
  if (bitmap.Empty()) return true;
  static const TTable identity = Identity();
  if (effect == "Black/White") BlackWhite(bitmap, p);
  else if (effect == "Emboss") Emboss(p);
  else if (effect == "Blur") Blur(p);
  else if (effect == "Sharpen") Sharpen(p);
  else if (effect == "Noise") Noise(p);
  else if (effect == "Red") MapChannels(p, Zero(), Zero(), identity);
  else if (effect == "Green") MapChannels(p, Zero(), identity, Zero());
  else if (effect == "Blue") MapChannels(p, identity, Zero(), Zero());
  else return false;
  return true;
}

}  // namespace

bool KnownEffect(const std::string& effect) {
  static const char* const names[] = {"Black/White", "GrayScale", "Emboss", "Invert", "Blur", "Sharpen",
                                      "Noise",       "Brighten",  "Red",    "Green",  "Blue"};
  return std::find(std::begin(names), std::end(names), effect) != std::end(names);
}

void ApplyEffect(TBitmap& bitmap, const std::string& effect) {
  if (!KnownEffect(effect)) return;
  // A wrong depth throws here even for GrayScale, Invert and Brighten, and an empty picture
  // returns here for every known name.
  if (ApplyCommonEffect(bitmap, effect)) return;
  TPixels p{bitmap, bitmap.BitsPerPixel() / 8};
  if (effect == "GrayScale") GrayScaleTable(p);
  else if (effect == "Invert") MapChannels(p, InvertTable(), InvertTable(), InvertTable());
  else if (effect == "Brighten") MapChannels(p, BrightenTable(), BrightenTable(), BrightenTable());
}

void ApplyWorkImageEffect(TImageView& view, const std::string& effect) {
  if (!KnownEffect(effect)) return;
  if (effect == "GrayScale") {
    view.Proc.ConvertToGray();
  } else if (effect == "Invert") {
    view.Proc.Negative();
  } else if (effect == "Brighten") {
    view.Proc.LayersAdd();
    // Layer 1 gets a copy of layer 0's picture, so merging with the current layer's operation set
    // to screen blends the picture with itself.
    view.Proc.Layers(1).Bitmap = view.Proc.Layers(0).Bitmap;
    view.Proc.CurrentLayer().Operation = ielScreen;
    view.Proc.LayersMerge(0, 1, true);
  } else {
    TBitmap& image = view.IO.Bitmap();
    // ApplyCommonEffect throws below 24 bits, so such work images are converted first.
    if (image.BitsPerPixel() < 24) image = ConvertToTrueColour(image);
    ApplyCommonEffect(image, effect);
  }
}

void ResampleWorkImage(TImageView& view, int width, int height, int interpolation) {
  static const TResampleFilter filters[] = {rfBSpline, rfLanczos3, rfNone};
  // Any index outside 0..2 falls back to Lanczos-3.
  const TResampleFilter filter = interpolation >= 0 && interpolation < 3 ? filters[interpolation] : rfLanczos3;
  view.Proc.Resample(width, height, filter);
}

}  // namespace cw
