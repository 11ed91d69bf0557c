/*
 * Edits the work image (layer 0) in place and manages the layer list of the TImageLayers it refers
 * to, so anything else holding those layers sees the changes. Per-pixel operations widen an
 * indexed picture to true colour first, except Negative, which inverts the palette instead. Layers
 * are reached through Layers, which throws for a bad index, and Current follows additions and
 * merges.
 */
#include "media/image_proc.h"

#include <algorithm>
#include <string>

#include "media/image_error.h"

namespace cw {

void TImageProc::Resample(int width, int height, TResampleFilter filter) {
  TBitmap& image = WorkImage();
  if (width == image.Width() && height == image.Height()) return;
  // Resampled into a kept picture and copied back, so that neither the work
  // image nor the result gives up its storage between pictures.
  ResampleBitmap(image, width, height, filter, FResampled);
  image = FResampled;
}

void TImageProc::ConvertToGray() {
  TBitmap& image = WorkImage();
  if (image.BitsPerPixel() < 24) image = ConvertToTrueColour(image);
  const int step = image.BitsPerPixel() / 8;
  for (int r = 0; r < image.Height(); ++r) {
    uint8_t* p = image.StorageRow(r);
    for (int x = 0; x < image.Width(); ++x, p += step) {
      // Storage order is blue, green, red, so p[2] is red. The weights sum to 100, so white stays
      // 255, and pure red gives 21 * 255 / 100 = 53.
      const uint8_t grey = static_cast<uint8_t>((21 * p[2] + 71 * p[1] + 8 * p[0]) / 100);
      p[0] = p[1] = p[2] = grey;
    }
  }
}

void TImageProc::Negative() {
  TBitmap& image = WorkImage();
  if (image.BitsPerPixel() <= 8) {
    for (TRGBQuad& c : image.Palette()) c = MakeRGBQuad(255 - c.Red, 255 - c.Green, 255 - c.Blue);
    return;
  }
  const int step = image.BitsPerPixel() / 8;
  for (int r = 0; r < image.Height(); ++r) {
    uint8_t* p = image.StorageRow(r);
    for (int x = 0; x < image.Width(); ++x, p += step) {
      p[0] = static_cast<uint8_t>(255 - p[0]);
      p[1] = static_cast<uint8_t>(255 - p[1]);
      p[2] = static_cast<uint8_t>(255 - p[2]);
    }
  }
}

void TImageProc::SetTransparentColors(TRGBQuad lowest, TRGBQuad highest, int alpha) {
  TBitmap& image = WorkImage();
  const size_t pixels = static_cast<size_t>(image.Width()) * image.Height();
  // The mask is reset only when its size does not match the picture. Otherwise earlier values
  // stay, so repeated calls add ranges and never clear pixels outside this one.
  if (image.Mask.size() != pixels) image.Mask.assign(pixels, 0);
  // alpha 0 stores 255 and alpha 255 stores 0; out-of-range values are clamped first, so 300
  // behaves as 255.
  const uint8_t value = static_cast<uint8_t>(255 - std::clamp(alpha, 0, 255));
  auto within = [](uint8_t v, uint8_t lo, uint8_t hi) { return v >= lo && v <= hi; };
  bool any = false;
  for (int y = 0; y < image.Height(); ++y) {
    for (int x = 0; x < image.Width(); ++x) {
      const TRGBQuad c = image.Pixel(x, y);
      if (within(c.Red, lowest.Red, highest.Red) && within(c.Green, lowest.Green, highest.Green) &&
          within(c.Blue, lowest.Blue, highest.Blue)) {
        image.Mask[static_cast<size_t>(y) * image.Width() + x] = value;
      }
    }
  }
  // Transparent reflects the whole mask, including entries left by earlier calls.
  for (uint8_t m : image.Mask) any = any || m != 0;
  image.Transparent = any;
}

int TImageProc::LayersAdd() {
  // push_back can reallocate, so any references returned earlier by Layers become invalid.
  FLayers.Items.push_back(TImageLayer{});
  FLayers.Current = LayersCount() - 1;
  return FLayers.Current;
}

TImageLayer& TImageProc::Layers(int index) {
  if (index < 0 || index >= LayersCount()) throw ImageException("Layer index out of range: " + std::to_string(index));
  return FLayers.Items[index];
}

namespace {

// Screen blend: 255 - (255 - a)(255 - b) / 255, rounded down.
uint8_t Screen(uint8_t a, uint8_t b) {
  const int product = (255 - a) * (255 - b);
  // Adding 254 rounds the subtracted quotient up, so the result rounds down. For a = b = 128 the
  // product is 16129, (16129 + 254) / 255 = 64, and the result is 191.
  return static_cast<uint8_t>(255 - (product + 254) / 255);
}

}  // namespace

void TImageProc::LayersMerge(int first, int second, bool removeSecond) {
  TImageLayer& base = Layers(first);
  const TImageLayer& top = Layers(second);
  if (base.Bitmap.BitsPerPixel() < 24) base.Bitmap = ConvertToTrueColour(base.Bitmap);
  const TBitmap topColour = top.Bitmap.BitsPerPixel() < 24 ? ConvertToTrueColour(top.Bitmap) : TBitmap();
  const TBitmap& over = top.Bitmap.BitsPerPixel() < 24 ? topColour : top.Bitmap;
  // Only the common area is blended. Base pixels beyond the top keep their values, and top pixels
  // beyond the base are dropped.
  const int width = std::min(base.Bitmap.Width(), over.Width());
  const int height = std::min(base.Bitmap.Height(), over.Height());
  const int baseStep = base.Bitmap.BitsPerPixel() / 8;
  const int overStep = over.BitsPerPixel() / 8;
  for (int y = 0; y < height; ++y) {
    uint8_t* b = base.Bitmap.ScanLine(y);
    const uint8_t* o = over.ScanLine(y);
    for (int x = 0; x < width; ++x, b += baseStep, o += overStep) {
      for (int ch = 0; ch < 3; ++ch) b[ch] = top.Operation == ielScreen ? Screen(b[ch], o[ch]) : o[ch];
    }
  }
  if (removeSecond) {
    FLayers.Items.erase(FLayers.Items.begin() + second);
    // Erasing shifts later layers down, so a first index above second moves by one: merging layer
    // 1 onto layer 3 leaves the result at index 2.
    FLayers.Current = first > second ? first - 1 : first;
  }
}

}  // namespace cw
