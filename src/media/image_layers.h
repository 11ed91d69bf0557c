// The pictures an image view holds: layer 0 is the work image; further layers are
// blended onto it by their operation when merged.
#pragma once

#include <vector>

#include "common/bitmap.h"

namespace cw {

enum TImageLayerOperation { ielNormal, ielScreen };

struct TImageLayer {
  TBitmap Bitmap;
  TImageLayerOperation Operation = ielNormal;
};

struct TImageLayers {
  std::vector<TImageLayer> Items{TImageLayer{}};
  int Current = 0;
};

}  // namespace cw
