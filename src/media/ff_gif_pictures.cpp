#include "media/ff_gif_pictures.h"

#include <filesystem>
#include <system_error>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/imgutils.h>
}

namespace cw {

TGifPictureWriter::TGifPictureWriter(std::string file, int width, int height)
    : FFile(std::move(file)), FWidth(width), FHeight(height) {}

TGifPictureWriter::~TGifPictureWriter() {
  Close();
  if (!FDone) {
    std::error_code ignored;
    std::filesystem::remove(FFile, ignored);
  }
}

void TGifPictureWriter::Close() {
  if (!FOutput) return;
  // Only the trailer releases the packet the muxer keeps back.
  if (FHeaderWritten) av_write_trailer(FOutput);
  FHeaderWritten = false;
  if (FOutput->pb) avio_closep(&FOutput->pb);
  avformat_free_context(FOutput);
  FOutput = nullptr;
}

bool TGifPictureWriter::Add(const TBitmap& picture, int64_t pts, std::string& error) {
  const int width = picture.Width(), height = picture.Height();
  if (picture.BitsPerPixel() != 32) {
    error = "a GIF sample takes pictures of 32 bits";
    return false;
  }
  if (!FGraph.Built()) {
    TGifGraphSettings settings;
    settings.InputWidth = width;
    settings.InputHeight = height;
    settings.InputFormat = AV_PIX_FMT_BGR0;
    settings.OutputWidth = FWidth > 0 ? FWidth : width;
    settings.OutputHeight = FHeight > 0 ? FHeight : height;
    if (!FGraph.Build(settings, error)) return false;
    FInput->format = AV_PIX_FMT_BGR0;
    FInput->width = width;
    FInput->height = height;
    if (av_frame_get_buffer(FInput.get(), 0) < 0) {
      error = "out of memory";
      return false;
    }
  }
  if (FInput->width != width || FInput->height != height) {
    error = "the pictures of a GIF sample differ in size";
    return false;
  }
  // The filters may still hold the last picture: write into a fresh buffer then.
  if (av_frame_make_writable(FInput.get()) < 0) {
    error = "out of memory";
    return false;
  }
  av_image_copy_plane(FInput->data[0], FInput->linesize[0], picture.ScanLine(0), -picture.RowBytes(), width * 4,
                      height);
  FInput->pts = pts;
  return FGraph.Push(*FInput, error) && Drain(error);
}

bool TGifPictureWriter::Finish(int64_t endPts, std::string& error) {
  if (!FGraph.Built()) {
    error = "no picture in the GIF sample";
    return false;
  }
  if (!FGraph.Close(endPts, error) || !Drain(error) || !Encode(nullptr, error)) return false;
  FHeaderWritten = false;
  if (const int result = av_write_trailer(FOutput); result < 0) {
    error = "writing the GIF failed: " + ff::ErrorText(result);
    return false;
  }
  if (const int result = avio_closep(&FOutput->pb); result < 0) {
    error = "writing the GIF failed: " + ff::ErrorText(result);
    return false;
  }
  Close();
  FDone = true;
  return true;
}

bool TGifPictureWriter::Drain(std::string& error) {
  for (;;) {
    const int result = FGraph.Pull(*FFiltered);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      error = "filtering failed: " + ff::ErrorText(result);
      return false;
    }
    const bool encoded = Encode(FFiltered.get(), error);
    av_frame_unref(FFiltered.get());
    if (!encoded) return false;
  }
}

bool TGifPictureWriter::OpenOutput(int width, int height, std::string& error) {
  const AVCodec* codec = avcodec_find_encoder(AV_CODEC_ID_GIF);
  if (!codec) {
    error = "this FFmpeg has no GIF encoder";
    return false;
  }
  FEncoder.reset(avcodec_alloc_context3(codec));
  if (!FEncoder) {
    error = "out of memory";
    return false;
  }
  FEncoder->width = width;
  FEncoder->height = height;
  FEncoder->pix_fmt = AV_PIX_FMT_PAL8;
  FEncoder->time_base = FGraph.OutputTimeBase();
  if (const int result = avcodec_open2(FEncoder.get(), codec, nullptr); result < 0) {
    error = "cannot open the GIF encoder: " + ff::ErrorText(result);
    return false;
  }
  if (avformat_alloc_output_context2(&FOutput, nullptr, "gif", FFile.c_str()) < 0 || !FOutput) {
    error = "this FFmpeg has no GIF muxer";
    return false;
  }
  FStream = avformat_new_stream(FOutput, nullptr);
  if (!FStream) {
    error = "out of memory";
    return false;
  }
  avcodec_parameters_from_context(FStream->codecpar, FEncoder.get());
  FStream->time_base = FEncoder->time_base;
  if (const int result = avio_open(&FOutput->pb, FFile.c_str(), AVIO_FLAG_WRITE); result < 0) {
    error = "cannot write \"" + FFile + "\": " + ff::ErrorText(result);
    return false;
  }
  AVDictionary* options = nullptr;
  av_dict_set(&options, "loop", "0", 0);  // repeat for ever, as the route's files do
  const int result = avformat_write_header(FOutput, &options);
  av_dict_free(&options);
  if (result < 0) {
    error = "cannot write the GIF header: " + ff::ErrorText(result);
    return false;
  }
  FHeaderWritten = true;
  return true;
}

bool TGifPictureWriter::Encode(AVFrame* picture, std::string& error) {
  if (!FEncoder) {
    if (!picture) return true;
    if (!OpenOutput(picture->width, picture->height, error)) return false;
  }
  if (picture) picture->pict_type = AV_PICTURE_TYPE_NONE;
  if (const int result = avcodec_send_frame(FEncoder.get(), picture); result < 0) {
    error = "encoding failed: " + ff::ErrorText(result);
    return false;
  }
  for (;;) {
    const int result = avcodec_receive_packet(FEncoder.get(), FEncoded.get());
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      error = "encoding failed: " + ff::ErrorText(result);
      return false;
    }
    av_packet_rescale_ts(FEncoded.get(), FEncoder->time_base, FStream->time_base);
    FEncoded->stream_index = FStream->index;
    const int written = av_interleaved_write_frame(FOutput, FEncoded.get());
    av_packet_unref(FEncoded.get());
    if (written < 0) {
      error = "writing the GIF failed: " + ff::ErrorText(written);
      return false;
    }
  }
}

}  // namespace cw
