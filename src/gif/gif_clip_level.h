// The shared-palette encoder's level: one knob from its best picture (100) to its
// smallest file (1), turned into the tolerances the encoder works with.
//
// Below 100 the level widens two tolerances together: how far a pixel may be from
// its colour when a colour within reach lets the LZW string grow (a lossy choice of
// indices, as gifsicle's --lossy), and how far what is shown may be from the new
// picture and still stay (a transparent pixel). Measured at the source size (luma
// PSNR against bytes, bench/README.md), these two beat fewer colours, which gave
// the same picture for the bytes at best and cost a palette per trial.
#pragma once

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
};

// The tolerances of a level from 1 to 100 (clamped into that range), for pictures
// that fit the palette exactly or not.
TClipLevel ClipLevel(int level, bool exactPictures = false);

}  // namespace cw
