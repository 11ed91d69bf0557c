// TPlayerHost: what the player's loops ask of the front end they run in. The
// desktop program delivers its pending window events and draws the preview; the
// command-line program has no preview and nothing to deliver.
#pragma once

#include "common/bitmap.h"

namespace cw {

class TPlayerHost {
 public:
  virtual ~TPlayerHost() = default;

  // Lets pending user-interface events through (Cancel, Esc, repaints); returns soon.
  virtual void Pump() = 0;

  // The bitmap decoded pictures are copied into for the preview, or null when the
  // host shows no preview (the picture is then not copied at all).
  virtual TBitmap* PreviewBitmap() { return nullptr; }
  // Composes the preview bitmap to the preview area and draws it.
  virtual void ShowPreview() {}
  // Draws the placeholder picture shown while no video is loaded.
  virtual void ShowPlaceholder() {}
  // True while the play timer runs: painting then decodes the next picture
  // instead of showing the current one again.
  virtual bool PreviewAdvancing() const { return false; }
};

}  // namespace cw
