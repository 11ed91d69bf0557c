// The shared-palette encoder's level: one knob from its best picture (100) to its
// smallest file (1), turned into the tolerances the encoder works with.
//
// Below 100 the level widens two tolerances together: how far what is shown may be
// from the new picture and still stay (a transparent pixel), and, at a fifth of
// that, how far a pixel may be from its colour when a colour within reach lets the
// LZW string grow (a lossy choice of indices, as gifsicle's --lossy), each string
// then searched for in the coder's table rather than taken greedily. Below 60 the
// pictures are also smoothed over time, so that grain settles. Measured at the
// source size (luma PSNR against bytes, bench/README.md), these beat fewer colours,
// which gave the same picture for the bytes at best and cost a palette per trial.
#pragma once

#include <cstdint>

namespace cw {

constexpr int kClipLevelBest = 100;
constexpr int kClipLevelSmallest = 1;

// Distances are squared perceptual units (luma levels squared, gif_clip_palette.h).
struct TClipLevel {
  // A pixel may take any colour within (1 + RelativeSlack) times the nearest
  // colour's distance plus AbsoluteSlack when that lets the LZW string grow.
  float RelativeSlack = 2.0f;
  float AbsoluteSlack = 2.0f;
  // What is shown may stay (transparent) within (1 + RelativeSlack) times that
  // distance plus StaySlack; where the picture itself did not move since the one
  // before, StillSlack more.
  float StaySlack = 0.0f;
  float StillSlack = 4.0f;
  // Pictures that fit the palette exactly stay exact (no slack at all).
  bool ExactStaysExact = true;
  // Above 0, each LZW string is the one of least cost per pixel (the error of its
  // pixels plus CodeWeight, over the pixels it covers) a search of this many steps
  // finds; 0: each pixel goes on with the string matched so far where it can.
  int SearchSteps = 0;
  float CodeWeight = 0;
  // The share of the pictures whose strings are searched for, the others' taken
  // greedily: it grows from 0 at level 100 to 1 at 99, so that the file's size falls
  // gradually there (the search alone makes it up to a third smaller).
  double SearchShare = 0;
  // Each colour byte is averaged with the pictures before and after where they lie
  // within this many levels of it (0: the pictures as they are).
  int SmoothReach = 0;
};

// The tolerances of a level from 1 to 100 (clamped into that range; a size limit
// also takes the levels in between), for pictures that fit the palette exactly or not.
TClipLevel ClipLevel(double level, bool exactPictures = false);

// Whether the strings of picture `number` (counted from the clip's first) are
// searched for at these tolerances.
bool SearchesPicture(const TClipLevel& level, int64_t number);

}  // namespace cw
