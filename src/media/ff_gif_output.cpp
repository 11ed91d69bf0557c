/*
 * Writes PAL8 pictures as a GIF that loops for ever, opening the encoder and muxer only at the
 * first Encode, at that picture's size and the given time base. Each Encode sends one picture, or
 * a null to flush, and writes every packet the encoder returns. Finish flushes, writes the trailer
 * and closes the file. Close releases everything, writing the trailer only when a header went out
 * and Finish has not written one.
 */
#include "media/ff_gif_output.h"

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace cw {

void TGifOutput::Close() {
  if (!FOutput) return;
  // A failed open never gets a trailer, and a finished file never gets a second one.
  if (FTrailerDue) av_write_trailer(FOutput);
  FTrailerDue = false;
  if (FOutput->pb) avio_closep(&FOutput->pb);
  avformat_free_context(FOutput);
  FOutput = nullptr;
}

bool TGifOutput::Open(int width, int height, AVRational timeBase, std::string& error) {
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
  FEncoder->time_base = timeBase;
  if (const int result = avcodec_open2(FEncoder.get(), codec, nullptr); result < 0) {
    error = "cannot open the GIF encoder: " + ff::ErrorText(result);
    return false;
  }
  // The muxer is picked by the name "gif" whatever the file's extension, so a temporary file name
  // still yields a GIF.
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
  // Writing the header may change the stream's time base, which is why Encode rescales each
  // packet.
  FStream->time_base = FEncoder->time_base;
  if (const int result = avio_open(&FOutput->pb, FFile.c_str(), AVIO_FLAG_WRITE); result < 0) {
    error = "cannot write \"" + FFile + "\": " + ff::ErrorText(result);
    return false;
  }
  // FCreated records that avio_open has made the file on disk, even if writing the header then
  // fails.
  FCreated = true;
  AVDictionary* options = nullptr;
  av_dict_set(&options, "loop", "0", 0);  // repeat for ever
  const int result = avformat_write_header(FOutput, &options);
  av_dict_free(&options);
  if (result < 0) {
    error = "cannot write the GIF header: " + ff::ErrorText(result);
    return false;
  }
  FTrailerDue = true;
  return true;
}

bool TGifOutput::Encode(AVFrame* picture, AVRational timeBase, std::string& error) {
  if (!FEncoder) {
    if (!picture) return true;  // nothing was ever encoded
    if (!Open(picture->width, picture->height, timeBase, error)) return false;
  }
  // Clearing the type leaves the choice of frame type to the GIF encoder rather than carrying one
  // over from decoding.
  if (picture) picture->pict_type = AV_PICTURE_TYPE_NONE;
  if (const int result = avcodec_send_frame(FEncoder.get(), picture); result < 0) {
    error = "encoding failed: " + ff::ErrorText(result);
    return false;
  }
  for (;;) {
    const int result = avcodec_receive_packet(FEncoder.get(), FEncoded.get());
    // EAGAIN means the encoder wants the next picture, and EOF means a flush is complete; both end
    // the call successfully.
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

bool TGifOutput::Finish(std::string& error) {
  if (!FOutput) {
    error = "no picture was encoded";
    return false;
  }
  // The time base goes unused here, because FOutput exists only once a picture has opened the
  // encoder.
  if (!Encode(nullptr, AVRational{1, 1}, error)) return false;
  // Cleared before writing, so Close never writes the trailer again, even when this write fails.
  FTrailerDue = false;
  if (const int result = av_write_trailer(FOutput); result < 0) {
    error = "writing the GIF failed: " + ff::ErrorText(result);
    return false;
  }
  // Closing pb here reports a failed final flush, which Close would not; Close then only frees the
  // context.
  if (const int result = avio_closep(&FOutput->pb); result < 0) {
    error = "writing the GIF failed: " + ff::ErrorText(result);
    return false;
  }
  Close();
  return true;
}

}  // namespace cw
