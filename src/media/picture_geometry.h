// How a video's stored pictures are meant to be seen: turned upright and at
// square pixels.
//
// Phones store portrait video as landscape pictures plus a display matrix that
// turns them (and sometimes mirrors them); DVD and broadcast video store pictures
// whose pixels are wider or narrower than high. A picture is shown and written
// after both: first stretched to square pixels (the width changes, the height is
// kept), then turned. Turns by angles other than quarter turns are not applied.
#pragma once

#include <cstdint>
#include <string>

#include "common/bitmap.h"

struct AVFormatContext;
struct AVStream;

namespace cw {

// One of the eight ways to lay a picture on its grid: optionally swap its axes
// (out(x, y) = in(y, x)), then optionally mirror left-right and top-bottom.
struct TOrientation {
  bool Transpose = false;
  bool MirrorX = false;
  bool MirrorY = false;

  bool Identity() const { return !Transpose && !MirrorX && !MirrorY; }
  friend bool operator==(const TOrientation&, const TOrientation&) = default;
};

// The orientation a display matrix (nine 16.16 values, FFmpeg's layout) asks for,
// as FFmpeg's own tools apply it; the identity for a missing or singular matrix
// and for turns that are not quarter turns.
TOrientation OrientationOfDisplayMatrix(const int32_t* matrix);

struct TPictureGeometry {
  TOrientation Orientation;
  int AspectNum = 1, AspectDen = 1;  // width : height of one stored pixel

  bool SquarePixels() const { return AspectNum == AspectDen; }
  bool Identity() const { return Orientation.Identity() && SquarePixels(); }
  // The width of a stored picture at square pixels: stretched or shrunk to the
  // display aspect, an even number of at least 2; unchanged for square pixels.
  int SquareWidth(int storedWidth) const;
  // The upright size at square pixels.
  int DisplayWidth(int storedWidth, int storedHeight) const;
  int DisplayHeight(int storedWidth, int storedHeight) const;
};

// The geometry of a stream's pictures: its display matrix and sample aspect.
TPictureGeometry StreamGeometry(AVFormatContext& format, AVStream& stream);

// `source` laid on its grid as `orientation` says, into `result` (24 or 32 bits).
void Orient(const TBitmap& source, TOrientation orientation, TBitmap& result);

// FFmpeg filters that lay a picture as `orientation` says ("" for the identity),
// joined with commas, to be followed by more filters.
std::string OrientationFilters(TOrientation orientation);

}  // namespace cw
