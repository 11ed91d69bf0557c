/*
 * Builds and drives an FFmpeg filter graph: decoded pictures with µs time stamps enter a buffer
 * source, pass through the chain ChainText writes, and leave a buffersink as PAL8 pictures. Build
 * has to succeed before Push, Close, Pull or OutputTimeBase, which use the library table and
 * filter contexts it sets. A caller pushes pictures, pulls what is ready, calls Close with the end
 * time and pulls until AVERROR_EOF. Filter calls go through the loaded library table, while
 * option, pixel-format and scaler helpers are called directly.
 */
#include "media/ff_gif_graph.h"

#include "media/av_filter_library.h"

extern "C" {
#include <libavutil/opt.h>
#include <libavutil/pixdesc.h>
#include <libswscale/swscale.h>
}

namespace cw {

namespace {

// The scale filter's name for a colour matrix; unknown ones are guessed from the
// size (HD video is BT.709), as the decoder does.
const char* MatrixName(const TGifGraphSettings& settings) {
  switch (settings.InputColorspace) {
    case AVCOL_SPC_BT709:
      return "bt709";
    case AVCOL_SPC_FCC:
      return "fcc";
    case AVCOL_SPC_BT470BG:
    case AVCOL_SPC_SMPTE170M:
      return "bt601";
    case AVCOL_SPC_SMPTE240M:
      return "smpte240m";
    case AVCOL_SPC_BT2020_NCL:
    case AVCOL_SPC_BT2020_CL:
      return "bt2020";
    default:
      break;
  }
  // Unknown matrices fall back by size: 1920x1080 and 1280x540 give bt709, and 640x480 gives
  // bt601.
  return settings.InputWidth >= 1280 || settings.InputHeight >= 720 ? "bt709" : "bt601";
}

// Only YUV input needs a matrix and range; an unknown format counts as not RGB.
bool IsRgb(AVPixelFormat format) {
  const AVPixFmtDescriptor* descriptor = av_pix_fmt_desc_get(format);
  return descriptor && (descriptor->flags & AV_PIX_FMT_FLAG_RGB);
}

}  // namespace

TGifGraph::~TGifGraph() { Free(); }

void TGifGraph::Free() {
  // Freeing the graph also frees FSource and FSink, which belong to it.
  if (FGraph) FFilters->GraphFree(&FGraph);
}

std::string TGifGraph::ChainText(const TGifGraphSettings& settings) {
  std::string chain;
  if (settings.FrameRate) {
    // The rate becomes a fraction with a denominator of at most 1000000: 5.0 gives 5/1 and 12.5
    // gives 25/2.
    const AVRational rate = av_d2q(*settings.FrameRate, 1000000);
    // start_time=0 fills the output from the seek point even when the first
    // picture comes a little later.
    chain += "fps=fps=" + std::to_string(rate.num) + "/" + std::to_string(rate.den) + ":start_time=0:round=near,";
  }
  // Turning comes before scaling, so OutputWidth and OutputHeight are the upright size.
  if (const std::string turn = OrientationFilters(settings.InputOrientation); !turn.empty()) chain += turn + ",";
  chain += "scale=w=" + std::to_string(settings.OutputWidth) + ":h=" + std::to_string(settings.OutputHeight) +
           ":flags=lanczos";
  if (!IsRgb(settings.InputFormat))
    chain += std::string(":in_color_matrix=") + MatrixName(settings) +
             ":in_range=" + (settings.InputFullRange ? "pc" : "tv");
  // Opaque BGRA: the fourth byte of our bitmaps means nothing, so it must not turn
  // pixels transparent in paletteuse.
  chain +=
      ",format=bgra,split[a][b];[a]palettegen=stats_mode=single[p];"
      "[b][p]paletteuse=new=1:dither=sierra2_4a";
  // For 5 fps, no turn, 320x240 and BT.709 limited-range YUV, the chain begins
  // fps=fps=5/1:start_time=0:round=near,scale=w=320:h=240:flags=lanczos:in_color_matrix=bt709:in_range=tv.
  return chain;
}

bool TGifGraph::Build(const TGifGraphSettings& settings, std::string& error) {
  Free();
  FFilters = AVFilterLibrary(error);
  if (!FFilters) return false;
  // The scale filter of this FFmpeg loses its scaler when the scaler refuses the
  // sizes; asking the scaler first keeps that failure out of the graph.
  const bool turned = settings.InputOrientation.Transpose;
  // The scaler sees the picture after turning, so a transposed 1920x1080 input is probed as
  // 1080x1920.
  const int scaledWidth = turned ? settings.InputHeight : settings.InputWidth;
  const int scaledHeight = turned ? settings.InputWidth : settings.InputHeight;
  if (SwsContext* probe =
          sws_getContext(scaledWidth, scaledHeight, settings.InputFormat, settings.OutputWidth, settings.OutputHeight,
                         AV_PIX_FMT_BGRA, SWS_LANCZOS, nullptr, nullptr, nullptr)) {
    sws_freeContext(probe);
  } else {
    error = "cannot scale " + std::to_string(scaledWidth) + "x" + std::to_string(scaledHeight) + " pictures to " +
            std::to_string(settings.OutputWidth) + "x" + std::to_string(settings.OutputHeight);
    return false;
  }
  FGraph = FFilters->GraphAlloc();
  if (!FGraph) {
    error = "out of memory";
    return false;
  }
  // The source's 1/1000000 time base matches the µs stamps Push takes; the pixel format goes in as
  // its enum number.
  const std::string sourceArgs =
      "video_size=" + std::to_string(settings.InputWidth) + "x" + std::to_string(settings.InputHeight) +
      ":pix_fmt=" + std::to_string(settings.InputFormat) + ":time_base=1/1000000:pixel_aspect=1/1";
  int result =
      FFilters->GraphCreateFilter(&FSource, FFilters->GetByName("buffer"), "in", sourceArgs.c_str(), nullptr, FGraph);
  if (result >= 0)
    result = FFilters->GraphCreateFilter(&FSink, FFilters->GetByName("buffersink"), "out", nullptr, nullptr, FGraph);
  if (result >= 0) {
    // Allowing only PAL8 at the sink makes format negotiation end in paletteuse's palette
    // pictures.
    const AVPixelFormat formats[] = {AV_PIX_FMT_PAL8, AV_PIX_FMT_NONE};
    result = av_opt_set_int_list(FSink, "pix_fmts", formats, AV_PIX_FMT_NONE, AV_OPT_SEARCH_CHILDREN);
  }
  if (result < 0) {
    error = "cannot set up the picture filters: " + ff::ErrorText(result);
    return false;
  }

  AVFilterInOut* outputs = FFilters->InOutAlloc();
  AVFilterInOut* inputs = FFilters->InOutAlloc();
  // InOutFree releases the names together with the lists, which is why they are allocated with
  // av_strdup.
  outputs->name = av_strdup("in");
  outputs->filter_ctx = FSource;
  inputs->name = av_strdup("out");
  inputs->filter_ctx = FSink;
  const std::string chain = ChainText(settings);
  // The source is handed in as the open output "in" and the sink as the open input "out", so the
  // chain's free ends attach to them.
  result = FFilters->GraphParse(FGraph, chain.c_str(), &inputs, &outputs, nullptr);
  FFilters->InOutFree(&inputs);
  FFilters->InOutFree(&outputs);
  if (result >= 0) result = FFilters->GraphConfig(FGraph, nullptr);
  if (result < 0) {
    error = "cannot set up the picture filters: " + ff::ErrorText(result);
    Free();
    return false;
  }
  return true;
}

bool TGifGraph::Push(AVFrame& picture, std::string& error) {
  // With AV_BUFFERSRC_FLAG_KEEP_REF the source takes its own reference, so the caller's picture
  // keeps its data and the caller still unreferences it.
  const int result = FFilters->SourceAddFrame(FSource, &picture, AV_BUFFERSRC_FLAG_KEEP_REF);
  if (result < 0) error = "filtering failed: " + ff::ErrorText(result);
  return result >= 0;
}

bool TGifGraph::Close(int64_t endPts, std::string& error) {
  const int result = FFilters->SourceClose(FSource, endPts, 0);
  if (result < 0) error = "filtering failed: " + ff::ErrorText(result);
  return result >= 0;
}

int TGifGraph::Pull(AVFrame& picture) { return FFilters->SinkGetFrame(FSink, &picture); }

// With a rate set this is the fps filter's time base, the inverse of the rate (1/5 for 5/1).
AVRational TGifGraph::OutputTimeBase() const { return FFilters->SinkTimeBase(FSink); }

}  // namespace cw
