// The filter graph of a GIF task: output rate, upright orientation, size and the
// reduction of every picture to 256 colours.
//
// Pictures go in with time stamps in microseconds from the seek point; palette
// pictures (PAL8) come out in the time base of the output rate. Each output
// picture gets a palette of its own (palettegen stats_mode=single, paletteuse
// new=1), dithered with sierra2_4a: the best colours per picture with memory that
// does not grow with the clip's length; see bench/bench_encoder_route.cpp.
#pragma once

#include <optional>
#include <string>

#include "media/ff_handles.h"
#include "media/picture_geometry.h"

extern "C" {
#include <libavfilter/avfilter.h>
}

namespace cw {

struct TAVFilterLibrary;

struct TGifGraphSettings {
  int InputWidth = 0, InputHeight = 0;
  AVPixelFormat InputFormat = AV_PIX_FMT_NONE;
  int InputColorspace = AVCOL_SPC_UNSPECIFIED;  // of YUV input
  bool InputFullRange = false;
  TOrientation InputOrientation;    // how input pictures are turned upright, before scaling
  std::optional<double> FrameRate;  // none: every input picture is kept
  int OutputWidth = 0, OutputHeight = 0;
};

class TGifGraph {
 public:
  TGifGraph() = default;
  ~TGifGraph();
  TGifGraph(const TGifGraph&) = delete;
  TGifGraph& operator=(const TGifGraph&) = delete;

  bool Build(const TGifGraphSettings& settings, std::string& error);
  bool Built() const { return FGraph != nullptr; }

  // Hands one picture in (its pts in µs); false with `error` on failure.
  bool Push(AVFrame& picture, std::string& error);
  // Ends the input at `endPts` µs (the output covers the time up to it).
  bool Close(int64_t endPts, std::string& error);
  // 0: `picture` holds the next output picture; AVERROR(EAGAIN): more input
  // needed; AVERROR_EOF: all pictures are out; other negative: failure.
  int Pull(AVFrame& picture);

  AVRational OutputTimeBase() const;

  // The text of the filter chain (exposed for the benchmark's comparison).
  static std::string ChainText(const TGifGraphSettings& settings);

 private:
  void Free();

  const TAVFilterLibrary* FFilters = nullptr;  // set once a graph is built
  AVFilterGraph* FGraph = nullptr;
  AVFilterContext* FSource = nullptr;
  AVFilterContext* FSink = nullptr;
};

}  // namespace cw
