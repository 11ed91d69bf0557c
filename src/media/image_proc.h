// Processing of an image view's work image: resampling, grey, negative,
// transparent colours and layers.
#pragma once

#include "common/bitmap.h"
#include "media/image_layers.h"
#include "media/image_resample.h"

namespace cw {

class TImageProc {
 public:
  explicit TImageProc(TImageLayers& layers) : FLayers(layers) {}

  // Resamples the work image; nothing happens when the size is unchanged.
  void Resample(int width, int height, TResampleFilter filter);
  // R = G = B = (21 R + 71 G + 8 B) div 100 on a true-colour work image.
  void ConvertToGray();
  // v := 255 - v on every channel (palette entries of an indexed work image).
  void Negative();
  // Pixels whose colour lies within [lowest, highest] channel by channel get
  // `alpha` (0 fully transparent); the work image's mask holds 255 - alpha.
  void SetTransparentColors(TRGBQuad lowest, TRGBQuad highest, int alpha);

  // Adds an empty layer and makes it the current one; returns its index.
  int LayersAdd();
  int LayersCount() const { return static_cast<int>(FLayers.Items.size()); }
  TImageLayer& Layers(int index);
  TImageLayer& CurrentLayer() { return Layers(FLayers.Current); }
  // Blends layer `second` onto layer `first` with the second's operation (over
  // their common area); with `removeSecond` the second layer goes away.
  void LayersMerge(int first, int second, bool removeSecond);

 private:
  TBitmap& WorkImage() { return FLayers.Items[0].Bitmap; }
  TImageLayers& FLayers;
  TBitmap FResampled;
};

}  // namespace cw
