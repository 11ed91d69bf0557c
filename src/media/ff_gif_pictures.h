// TGifPictureWriter: an animated GIF made from pictures handed in one by one,
// through the encoder route's filters (TGifGraph: a palette of its own for every
// picture) and FFmpeg's GIF encoder and muxer. For the same pictures it writes
// what a task of TFFEncoder writes, without reading a video itself: the size
// estimate feeds it the pictures its own decoder has taken.
#pragma once

#include <cstdint>
#include <string>

#include "common/bitmap.h"
#include "media/ff_gif_graph.h"
#include "media/ff_gif_output.h"
#include "media/ff_handles.h"

namespace cw {

class TGifPictureWriter {
 public:
  // `file` is written over. Width and height 0 keep the pictures' size.
  TGifPictureWriter(std::string file, int width, int height);
  // A file not finished is removed.
  ~TGifPictureWriter();
  TGifPictureWriter(const TGifPictureWriter&) = delete;
  TGifPictureWriter& operator=(const TGifPictureWriter&) = delete;

  // Adds `picture` (upright, square pixels, all of one size) shown from `pts` µs.
  bool Add(const TBitmap& picture, int64_t pts, std::string& error);
  // Ends the last picture at `endPts` µs and completes the file.
  bool Finish(int64_t endPts, std::string& error);

 private:
  bool Drain(std::string& error);

  std::string FFile;
  int FWidth, FHeight;
  TGifGraph FGraph;
  ff::TFrame FInput = ff::MakeFrame();
  ff::TFrame FFiltered = ff::MakeFrame();
  TGifOutput FOutput;
  bool FDone = false;
};

}  // namespace cw
