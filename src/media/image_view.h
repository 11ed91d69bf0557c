// An image view: one work image (with optional further layers), its input/output
// side `IO` and its processing side `Proc`. Not copyable: both sides refer to the
// view's own layers.
#pragma once

#include "media/image_io.h"
#include "media/image_layers.h"
#include "media/image_proc.h"

namespace cw {

class TImageView {
 public:
  TImageView() : IO(FLayers), Proc(FLayers) {}
  TImageView(const TImageView&) = delete;
  TImageView& operator=(const TImageView&) = delete;

 private:
  TImageLayers FLayers;  // declared first: IO and Proc refer to it

 public:
  TImageIO IO;
  TImageProc Proc;
};

}  // namespace cw
