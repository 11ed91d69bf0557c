// The shared-palette encoder's level: one knob from its best picture (100) to its
// smallest file (1), turned into the tolerances the encoder works with.
#pragma once

namespace cw {

constexpr int kClipLevelBest = 100;
constexpr int kClipLevelSmallest = 1;

// Distances are squared perceptual units (luma levels squared, gif_clip_palette.h).
struct TClipLevel {
  int Colors = 255;  // palette entries for colours; one more stays free for transparency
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

// The tolerances of a level from 1 to 100 (clamped into that range).
TClipLevel ClipLevel(int level);

}  // namespace cw
