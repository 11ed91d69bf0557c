// A copy of a clip whose stream carries a display matrix that mirrors it left to
// right, as some phones' front cameras write. The ffmpeg program cannot tag a flip,
// so the copy is remuxed here with libavformat; the mp4 muxer stores the matrix.
#pragma once

#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

#include "support/clip_fixtures.h"

namespace cw::test {

namespace detail {

inline bool RemuxMirrored(const std::string& source, const std::string& target) {
  AVFormatContext* input = nullptr;
  if (avformat_open_input(&input, source.c_str(), nullptr, nullptr) < 0) return false;
  AVFormatContext* output = nullptr;
  bool ok = avformat_find_stream_info(input, nullptr) >= 0 &&
            avformat_alloc_output_context2(&output, nullptr, "mp4", target.c_str()) >= 0;
  for (unsigned i = 0; ok && i < input->nb_streams; ++i) {
    AVStream* stream = avformat_new_stream(output, nullptr);
    ok = stream && avcodec_parameters_copy(stream->codecpar, input->streams[i]->codecpar) >= 0;
    if (!ok) break;
    stream->codecpar->codec_tag = 0;
    stream->time_base = input->streams[i]->time_base;
    auto* matrix =
        reinterpret_cast<int32_t*>(av_stream_new_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
    ok = matrix != nullptr;
    if (!ok) break;
    av_display_rotation_set(matrix, 0);
    av_display_matrix_flip(matrix, 1, 0);
  }
  ok =
      ok && avio_open(&output->pb, target.c_str(), AVIO_FLAG_WRITE) >= 0 && avformat_write_header(output, nullptr) >= 0;
  AVPacket* packet = av_packet_alloc();
  while (ok && av_read_frame(input, packet) >= 0) {
    av_packet_rescale_ts(packet, input->streams[packet->stream_index]->time_base,
                         output->streams[packet->stream_index]->time_base);
    packet->pos = -1;
    ok = av_interleaved_write_frame(output, packet) >= 0;
  }
  av_packet_free(&packet);
  if (ok) ok = av_write_trailer(output) >= 0;
  if (output) {
    if (output->pb) avio_closep(&output->pb);
    avformat_free_context(output);
  }
  avformat_close_input(&input);
  return ok;
}

}  // namespace detail

// The mirrored copy of `clip`, made once and kept beside it.
inline std::string MirroredClip(const std::string& clip) {
  const std::filesystem::path mirrored =
      FixtureFolder() / (std::filesystem::path(clip).stem().string() + "_mirrored.mp4");
  if (std::filesystem::exists(mirrored)) return mirrored.string();
  const std::filesystem::path partial =
      FixtureFolder() / ("partial_" + mirrored.stem().string() + "_" + std::to_string(getpid()) + ".mp4");
  if (!detail::RemuxMirrored(clip, partial.string())) throw std::runtime_error("cannot mirror " + clip);
  std::filesystem::rename(partial, mirrored);
  return mirrored.string();
}

}  // namespace cw::test
