// Clips shaped like the videos people actually have, one row per case: picture
// sizes from 2 to 4096 wide (widths that are multiples of 8 but not of 16, odd
// widths and heights, a strip, portrait), the common pixel formats and codecs,
// phone rotations and a mirror, and a DVD's non-square pixels. For each row the
// ffmpeg program gives the expected pictures: its own upright conversion to RGB.
//
// The table is not the cross product: each row puts a value of every axis
// together with others where the combination has bitten (8-not-16 widths in
// planar 4:2:0, which FFmpeg's vector converters overrun; portrait and rotated
// phone shapes at full size).
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "support/clip_fixtures.h"
#include "support/mirrored_clip.h"

namespace cw::test {

struct TRealWorldClip {
  const char* Name;    // codec_format_WxH as stored, and how it is displayed
  const char* Encode;  // ffmpeg output options: the codec and what it needs
  const char* Format;  // pixel format of the stored pictures
  const char* Extension;
  int Width, Height;                // as stored
  int Pictures;                     // at 25 per second
  int DisplayWidth, DisplayHeight;  // upright, at square pixels: what every path must give
  int Rotation = 0;                 // the container's "rotate" tag, degrees
  bool Mirrored = false;
  const char* Sar = "1";

  friend void PrintTo(const TRealWorldClip& clip, std::ostream* out) { *out << clip.Name; }
};

inline constexpr int kRealWorldRate = 25;  // one the MPEG-2 rows can have

inline const std::vector<TRealWorldClip>& RealWorldClips() {
  static const std::vector<TRealWorldClip> clips = {
      {"h264_yuv420p_8x24", "-c:v libx264 -preset ultrafast", "yuv420p", "mp4", 8, 24, 3, 8, 24},
      {"mpeg2_yuv420p_40x30", "-c:v mpeg2video -q:v 3", "yuv420p", "mkv", 40, 30, 3, 40, 30},
      {"h264_yuv420p_360x240", "-c:v libx264 -preset ultrafast", "yuv420p", "mp4", 360, 240, 3, 360, 240},
      {"h264_yuv420p_1080x1920", "-c:v libx264 -preset ultrafast", "yuv420p", "mp4", 1080, 1920, 2, 1080, 1920},
      {"h264_yuv420p_1920x1080_rot90", "-c:v libx264 -preset ultrafast", "yuv420p", "mp4", 1920, 1080, 2, 1080, 1920,
       90},
      {"h264_yuv420p_320x240_mirror", "-c:v libx264 -preset ultrafast", "yuv420p", "mp4", 320, 240, 3, 320, 240, 0,
       true},
      {"vp9_yuv420p_200x120_rot180", "-c:v libvpx-vp9 -deadline realtime -cpu-used 8", "yuv420p", "mp4", 200, 120, 3,
       200, 120, 180},
      {"hevc_yuv420p10le_320x176_rot270", "-c:v libx265 -preset ultrafast -x265-params log-level=error", "yuv420p10le",
       "mp4", 320, 176, 3, 176, 320, 270},
      {"hevc_yuv444p_361x241", "-c:v libx265 -preset ultrafast -x265-params log-level=error", "yuv444p", "mkv", 361,
       241, 3, 361, 241},
      {"vp9_yuv420p_4096x16", "-c:v libvpx-vp9 -deadline realtime -cpu-used 8", "yuv420p", "webm", 4096, 16, 3, 4096,
       16},
      {"h264_yuv422p_360x201", "-c:v libx264 -preset ultrafast", "yuv422p", "mkv", 360, 201, 3, 360, 201},
      {"mjpeg_yuvj420p_520x292", "-c:v mjpeg -q:v 3", "yuvj420p", "avi", 520, 292, 3, 520, 292},
      {"ffv1_gray_2x9", "-c:v ffv1", "gray", "mkv", 2, 9, 3, 2, 9},
      {"ffv1_yuva420p_96x54", "-c:v ffv1", "yuva420p", "mkv", 96, 54, 3, 96, 54},
      {"rawvideo_nv12_360x240", "-c:v rawvideo", "nv12", "mkv", 360, 240, 3, 360, 240},
      {"png_rgb24_361x17", "-c:v png", "rgb24", "mkv", 361, 17, 3, 361, 17},
      {"png_pal8_65x33", "-c:v png", "pal8", "mkv", 65, 33, 3, 65, 33},
      {"mpeg2_yuv420p_720x576_sar64x45", "-c:v mpeg2video -q:v 3", "yuv420p", "mkv", 720, 576, 3, 1024, 576, 0, false,
       "64/45"},
  };
  return clips;
}

// ctest shows the row's name after the path: Table/RealWorldCli.GifQuality0/h264_yuv420p_360x240.
struct TRealWorldClipName {
  std::string operator()(const testing::TestParamInfo<TRealWorldClip>& info) const { return info.param.Name; }
};

// The clip of a row, made once per build: a window of the test pattern panning
// across it, so that every picture differs everywhere, cut in RGB (the pattern
// itself comes at even sizes only) and converted to the row's format. YUV
// pictures are tagged BT.709, so that the expected pictures and ours use the
// same matrix whatever the size.
inline std::string RealWorldClip(const TRealWorldClip& clip) {
  const auto even = [](int n) { return std::to_string(n + n % 2); };
  const std::string stored = MakeClip(
      "-f lavfi -i testsrc2=s=" + even(clip.Width + 4 * clip.Pictures) + "x" + even(clip.Height + 2 * clip.Pictures) +
          ":r=" + std::to_string(kRealWorldRate) + " -frames:v " + std::to_string(clip.Pictures) +
          " -vf 'format=rgb24,crop=" + std::to_string(clip.Width) + ":" + std::to_string(clip.Height) + ":(iw-ow)/2-" +
          std::to_string(2 * clip.Pictures) + "+4*n:(ih-oh)/2-" + std::to_string(clip.Pictures) +
          "+2*n,setsar=" + clip.Sar + ",format=" + clip.Format + "' -colorspace bt709 -an " + clip.Encode,
      clip.Extension);
  if (clip.Mirrored) return MirroredClip(stored);
  if (clip.Rotation == 0) return stored;
  return MakeClip("-i '" + stored + "' -c copy -metadata:s:v:0 rotate=" + std::to_string(clip.Rotation), "mp4");
}

// A picture as 8-bit RGB, top row first.
struct TRgbPicture {
  int Width = 0, Height = 0;
  std::vector<uint8_t> Rgb;
};

// The row's pictures as the ffmpeg program shows them: upright and at square
// pixels. The mirror is applied here to the stored pictures, since ffmpeg
// versions differ in whether they apply a display matrix's flip.
inline std::vector<TRgbPicture> ExpectedPictures(const TRealWorldClip& clip) {
  std::string input = "-i '" + RealWorldClip(clip) + "'";
  std::string filters;
  if (clip.Mirrored) {
    input = "-noautorotate " + input;
    filters = " -vf hflip";
  }
  if (std::string(clip.Sar) != "1")
    filters =
        " -vf scale=" + std::to_string(clip.DisplayWidth) + ":" + std::to_string(clip.DisplayHeight) + ":flags=bicubic";
  const std::string raw = MakeClip(input + filters + " -sws_flags bilinear -f rawvideo -pix_fmt rgb24", "rgb");
  std::ifstream in(raw, std::ios::binary);
  const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const size_t pictureBytes = static_cast<size_t>(clip.DisplayWidth) * clip.DisplayHeight * 3;
  if (bytes.size() != pictureBytes * clip.Pictures)
    throw std::runtime_error(std::string("unexpected reference size for ") + clip.Name);
  std::vector<TRgbPicture> pictures;
  for (int i = 0; i < clip.Pictures; ++i)
    pictures.push_back({clip.DisplayWidth,
                        clip.DisplayHeight,
                        {bytes.begin() + static_cast<ptrdiff_t>(i * pictureBytes),
                         bytes.begin() + static_cast<ptrdiff_t>((i + 1) * pictureBytes)}});
  return pictures;
}

// How far a picture is from the expected one: the mean absolute difference of
// their samples (0..255) after a 3x3 box blur of both, so that dithering, which
// keeps local averages, counts for little, while a picture turned, mirrored,
// squeezed or shifted counts in full. Infinity when the sizes differ.
inline double PictureDifference(const TRgbPicture& a, const TRgbPicture& b) {
  if (a.Width != b.Width || a.Height != b.Height || a.Rgb.size() != b.Rgb.size() || a.Rgb.empty()) return INFINITY;
  const auto blurred = [](const TRgbPicture& p, int x, int y, int c) {
    int sum = 0;
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int sx = std::clamp(x + dx, 0, p.Width - 1), sy = std::clamp(y + dy, 0, p.Height - 1);
        sum += p.Rgb[(static_cast<size_t>(sy) * p.Width + sx) * 3 + c];
      }
    return sum;
  };
  uint64_t total = 0;
  for (int y = 0; y < a.Height; ++y)
    for (int x = 0; x < a.Width; ++x)
      for (int c = 0; c < 3; ++c) total += static_cast<uint64_t>(std::abs(blurred(a, x, y, c) - blurred(b, x, y, c)));
  return static_cast<double>(total) / 9.0 / static_cast<double>(a.Rgb.size());
}

// Bounds on PictureDifference, by what the path does to colours, measured over
// the table. Right answers reach 2.3 on the true-colour paths, 2.7 on the GIF
// qualities that make their own palette, 3.4 with the fixed palette and
// dithering (8.4 for the two-pixel-wide grey clip, whose greys that palette
// lacks). Pictures turned the other way, mirrored or upside down measure 6.4 and
// more on the first two (outside the 16- and 17-high strips, which look much
// the same upside down), and 16 and more with the fixed palette except on the
// portrait shapes (7.6) and the anamorphic clip (11), which the other paths
// catch. A one-pixel shift measures 0.3 to 12: only detailed pictures show it.
inline constexpr double kTrueColourBound = 4;    // PNG stills, capture, preview
inline constexpr double kGifBound = 4.5;         // qualities 0 and 7, the encoder route
inline constexpr double kDitheredGifBound = 12;  // quality 2: Netscape's 216 colours, dithered

}  // namespace cw::test
