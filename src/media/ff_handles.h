// Owning wrappers for the FFmpeg handles the media code holds, so that every
// path out of a function (error or not) releases them.
#pragma once

#include <memory>
#include <string>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/frame.h>
#include <libswscale/swscale.h>
}

namespace cw::ff {

struct FormatContextCloser {
  void operator()(AVFormatContext* context) const { avformat_close_input(&context); }
};
struct CodecContextFreer {
  void operator()(AVCodecContext* context) const { avcodec_free_context(&context); }
};
struct FrameFreer {
  void operator()(AVFrame* frame) const { av_frame_free(&frame); }
};
struct PacketFreer {
  void operator()(AVPacket* packet) const { av_packet_free(&packet); }
};
struct ScaleContextFreer {
  void operator()(SwsContext* context) const { sws_freeContext(context); }
};

using TFormatContext = std::unique_ptr<AVFormatContext, FormatContextCloser>;
using TCodecContext = std::unique_ptr<AVCodecContext, CodecContextFreer>;
using TFrame = std::unique_ptr<AVFrame, FrameFreer>;
using TPacket = std::unique_ptr<AVPacket, PacketFreer>;
using TScaleContext = std::unique_ptr<SwsContext, ScaleContextFreer>;

inline TFrame MakeFrame() { return TFrame(av_frame_alloc()); }
inline TPacket MakePacket() { return TPacket(av_packet_alloc()); }

// FFmpeg's text for an error code.
std::string ErrorText(int error);

}  // namespace cw::ff
