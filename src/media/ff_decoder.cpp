#include "media/ff_decoder.h"

#include <algorithm>
#include <deque>
#include <limits>
#include <optional>

#include "media/av_library.h"
#include "media/ff_handles.h"
#include "media/h264_nal_units.h"
#include "media/picture_converter.h"
#include "media/picture_passing.h"

namespace cw {

namespace {
constexpr int kMaxDamagedPictures = 64;

// A stream of moving pictures: a video stream that is not a cover picture.
bool IsMovingVideo(const AVStream& stream) {
  return stream.codecpar->codec_type == AVMEDIA_TYPE_VIDEO && !(stream.disposition & AV_DISPOSITION_ATTACHED_PIC);
}
}  // namespace

struct TFFDecoder::TImpl {
  ff::TFormatContext Format;
  ff::TCodecContext Codec;
  ff::TPacket Packet = ff::MakePacket();
  ff::TFrame Current = ff::MakeFrame();   // the held picture
  ff::TFrame Incoming = ff::MakeFrame();  // decoded into, then swapped with Current
  TPictureConverter Converter;
  AVStream* Stream = nullptr;
  int64_t StartTime = 0;  // the video stream's first time stamp, in its time base
  bool Ready = false;
  bool InputEnded = false;    // every packet has been read and the decoder told
  bool DecoderEnded = false;  // the decoder has given its last picture
  int BitsPixel = 32;
  std::string LastError;

  // Leaving out pictures a sampling caller cannot take (BeginSampling).
  TPicturePassing Passing;
  bool JudgesPictures = false;  // the codec's pictures can be told apart (H.264)
  TH264Framing Framing;
  int Skipped = 0;  // pictures left out just before the held one

  // The latest key pictures read since opening or seeking: where decoding can
  // start again to reach the held picture.
  struct TKeyPacket {
    int64_t Stamp = 0;  // µs
    int64_t Pts = 0;    // in the stream's time base
    int64_t Pos = -1;   // byte position in the file, -1 when unknown
  };
  static constexpr size_t kKeyPacketsKept = 4;
  std::deque<TKeyPacket> KeyPackets;
  bool PacketWaiting = false;  // Packet holds a video packet to send before reading on

  bool Fail(std::string text) {
    LastError = std::move(text);
    return false;
  }

  std::optional<int64_t> Stamp(int64_t timestamp) const {
    if (timestamp == AV_NOPTS_VALUE) return std::nullopt;
    return Microseconds(timestamp);
  }

  // Bookkeeping for a video packet; true when it goes to the decoder.
  bool Admit(const AVPacket& packet) {
    const std::optional<int64_t> stamp = Stamp(packet.pts);
    const bool pass = JudgesPictures && Passing.MayPass(stamp) &&
                      !(packet.flags & (AV_PKT_FLAG_KEY | AV_PKT_FLAG_CORRUPT | AV_PKT_FLAG_DISCARD)) &&
                      H264AccessUnitIsDisposable({packet.data, static_cast<size_t>(packet.size)}, Framing);
    Passing.Read(stamp, pass);
    return !pass;
  }

  // A picture whose best-effort stamp is not its own has no stamp passing can rely on.
  void NoteDecoded(const AVFrame& picture) {
    const bool ownStamp = picture.pts != AV_NOPTS_VALUE && picture.best_effort_timestamp == picture.pts;
    Skipped = Passing.Decoded(ownStamp ? Stamp(picture.pts) : std::nullopt);
  }

  // Feeds packets until the decoder gives a picture; false at the end.
  bool DecodeNext() {
    std::string readError;
    int damaged = 0;
    while (!DecoderEnded) {
      const int received = avcodec_receive_frame(Codec.get(), Incoming.get());
      if (received == 0) return true;
      if (received == AVERROR_EOF) {
        DecoderEnded = true;
        break;
      }
      if (received != AVERROR(EAGAIN)) {
        // With frame threads a damaged picture is reported here; go on with the
        // next one, unless the decoder is plainly stuck.
        if (++damaged > kMaxDamagedPictures) return Fail("decoding failed: " + ff::ErrorText(received));
        continue;
      }
      if (InputEnded) {  // a drained decoder should not ask for more; treat as the end
        DecoderEnded = true;
        break;
      }
      const int read = PacketWaiting ? 0 : av_read_frame(Format.get(), Packet.get());
      PacketWaiting = false;
      if (read < 0) {
        // End of file or a read error: flush the pictures the decoder still holds.
        InputEnded = true;
        avcodec_send_packet(Codec.get(), nullptr);
        if (read != AVERROR_EOF) readError = "reading failed: " + ff::ErrorText(read);
        continue;
      }
      if (Packet->stream_index == Stream->index) NoteKeyPacket(*Packet);
      if (Packet->stream_index == Stream->index && Admit(*Packet)) {
        // A damaged packet is skipped; the decoder recovers at the next key picture.
        avcodec_send_packet(Codec.get(), Packet.get());
      }
      av_packet_unref(Packet.get());
    }
    return Fail(readError.empty() ? "end of the video stream" : readError);
  }

  void NoteKeyPacket(const AVPacket& packet) {
    if (!(packet.flags & AV_PKT_FLAG_KEY) || packet.pts == AV_NOPTS_VALUE) return;
    KeyPackets.push_back({Microseconds(packet.pts), packet.pts, packet.pos});
    if (KeyPackets.size() > kKeyPacketsKept) KeyPackets.pop_front();
  }

  std::optional<TKeyPacket> KeyPacketAtOrBefore(int64_t stamp) const {
    for (auto it = KeyPackets.rbegin(); it != KeyPackets.rend(); ++it)
      if (it->Stamp <= stamp) return *it;
    return std::nullopt;
  }

  // After the input moved: the decoder starts afresh.
  void Restart() {
    avcodec_flush_buffers(Codec.get());
    InputEnded = DecoderEnded = false;
    Passing.Forget();
    Skipped = 0;
    KeyPackets.clear();
    if (PacketWaiting) av_packet_unref(Packet.get());
    PacketWaiting = false;
  }

  // Moves the input to the key packet's own bytes, where the demuxer allows it,
  // and checks that the packet read there is that key packet; it is sent first.
  bool SeekToKeyPacket(const TKeyPacket& key) {
    if (key.Pos < 0 || (Format->iformat->flags & AVFMT_NO_BYTE_SEEK)) return false;
    if (av_seek_frame(Format.get(), Stream->index, key.Pos, AVSEEK_FLAG_BYTE) < 0) return false;
    Restart();
    while (av_read_frame(Format.get(), Packet.get()) >= 0) {
      if (Packet->stream_index != Stream->index) {
        av_packet_unref(Packet.get());
        continue;
      }
      PacketWaiting = (Packet->flags & AV_PKT_FLAG_KEY) && Packet->pts == key.Pts;
      if (!PacketWaiting) av_packet_unref(Packet.get());
      return PacketWaiting;
    }
    return false;
  }

  // Reads on to the next packet of the video stream and keeps it for DecodeNext.
  bool ReadVideoPacket() {
    while (av_read_frame(Format.get(), Packet.get()) >= 0) {
      if (Packet->stream_index == Stream->index) return PacketWaiting = true;
      av_packet_unref(Packet.get());
    }
    return false;
  }

  // Some demuxers (MPEG-TS, for one) seek to any packet near the target instead
  // of a key picture, and decoding from there gives nothing until the next key
  // picture, possibly none. When the input landed on such a packet, this looks
  // for the latest key packet at or before `target` (stream time base) in ever
  // longer stretches before it, and starts there.
  void LandOnKeyPacket(int64_t target) {
    if (!ReadVideoPacket() || (Packet->flags & AV_PKT_FLAG_KEY) || Packet->pts == AV_NOPTS_VALUE) return;
    av_packet_unref(Packet.get());
    PacketWaiting = false;
    const bool byBytes = !(Format->iformat->flags & AVFMT_NO_BYTE_SEEK);
    const int64_t second = av_rescale_q(AV_TIME_BASE, AV_TIME_BASE_Q, Stream->time_base);
    for (int64_t back = std::max<int64_t>(second, 1);; back *= 2) {
      const bool fromStart = target - back <= StartTime;
      const int moved =
          fromStart && byBytes
              ? av_seek_frame(Format.get(), -1, 0, AVSEEK_FLAG_BYTE)
              : avformat_seek_file(Format.get(), Stream->index, std::numeric_limits<int64_t>::min(),
                                   std::max(target - back, StartTime), std::max(target - back, StartTime), 0);
      if (moved < 0) break;
      Restart();
      std::optional<TKeyPacket> latest;
      while (av_read_frame(Format.get(), Packet.get()) >= 0) {
        const AVPacket& packet = *Packet;
        if (packet.stream_index == Stream->index) {
          const int64_t order = packet.dts != AV_NOPTS_VALUE ? packet.dts : packet.pts;
          if (order != AV_NOPTS_VALUE && order > target) break;  // every later key picture lies after it
          if ((packet.flags & AV_PKT_FLAG_KEY) && packet.pts != AV_NOPTS_VALUE && packet.pts <= target)
            latest = TKeyPacket{Microseconds(packet.pts), packet.pts, packet.pos};
        }
        av_packet_unref(Packet.get());
      }
      av_packet_unref(Packet.get());
      if (latest && SeekToKeyPacket(*latest)) return;
      if (fromStart) break;
    }
    // No key packet before the target: decode from the target as the demuxer finds it.
    avformat_seek_file(Format.get(), Stream->index, std::numeric_limits<int64_t>::min(), target, target, 0);
    Restart();
  }

  // Decodes on to the picture stamped `stamp`, without keeping it; false when
  // another picture or the end comes instead.
  bool DecodeUpTo(int64_t stamp) {
    while (DecodeNext()) {
      NoteDecoded(*Incoming);
      const int64_t reached = Incoming->best_effort_timestamp;
      av_frame_unref(Incoming.get());
      if (reached != AV_NOPTS_VALUE && Microseconds(reached) >= stamp) return Microseconds(reached) == stamp;
    }
    return false;
  }

  int64_t Microseconds(int64_t timestamp) const {
    return av_rescale_q(timestamp - StartTime, Stream->time_base, AV_TIME_BASE_Q);
  }
};

TFFDecoder::TFFDecoder() : FImpl(std::make_unique<TImpl>()) {}
TFFDecoder::~TFFDecoder() = default;

bool TFFDecoder::AVLibLoaded() const { return AVLibrariesLoaded(); }

bool TFFDecoder::LoadAVLib(const std::string& folder) {
  std::string error;
  if (LoadAVLibraries(folder, error)) return true;
  return FImpl->Fail(error);
}

void TFFDecoder::CloseFile() {
  TImpl& d = *FImpl;
  d.Codec.reset();
  d.Format.reset();
  d.Stream = nullptr;
  d.StartTime = 0;
  d.Ready = false;
  d.InputEnded = d.DecoderEnded = false;
  d.Passing.Reset();
  d.JudgesPictures = false;
  d.Skipped = 0;
  d.KeyPackets.clear();
  d.PacketWaiting = false;
  d.Converter.SetGeometry({});
  av_frame_unref(d.Current.get());
  av_frame_unref(d.Incoming.get());
  av_packet_unref(d.Packet.get());
}

bool TFFDecoder::FileLoaded() const { return FImpl->Codec != nullptr; }

bool TFFDecoder::LoadFile(const std::string& fileName, const std::string& formatName) {
  CloseFile();
  TImpl& d = *FImpl;
  if (!AVLibLoaded()) return d.Fail("the FFmpeg libraries are not loaded");
  if (!d.Packet || !d.Current || !d.Incoming) return d.Fail("out of memory");

  const AVInputFormat* format = nullptr;
  if (!formatName.empty() && !(format = av_find_input_format(formatName.c_str())))
    return d.Fail("unknown format name \"" + formatName + "\"");

  AVFormatContext* opened = nullptr;
  if (const int error = avformat_open_input(&opened, fileName.c_str(), format, nullptr); error < 0)
    return d.Fail("cannot open \"" + fileName + "\": " + ff::ErrorText(error));
  ff::TFormatContext input(opened);
  if (const int error = avformat_find_stream_info(input.get(), nullptr); error < 0)
    return d.Fail("cannot read the streams of \"" + fileName + "\": " + ff::ErrorText(error));

  AVStream* stream = nullptr;
  for (unsigned i = 0; i < input->nb_streams && !stream; ++i)
    if (IsMovingVideo(*input->streams[i])) stream = input->streams[i];
  if (!stream) return d.Fail("\"" + fileName + "\" holds no video stream");

  const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
  if (!codec) return d.Fail(std::string("no decoder for ") + avcodec_get_name(stream->codecpar->codec_id));
  ff::TCodecContext context(avcodec_alloc_context3(codec));
  if (!context) return d.Fail("out of memory");
  if (const int error = avcodec_parameters_to_context(context.get(), stream->codecpar); error < 0)
    return d.Fail("bad stream parameters: " + ff::ErrorText(error));
  context->pkt_timebase = stream->time_base;
  // Frame threads on every core (0 lets FFmpeg count them).
  context->thread_count = 0;
  context->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  if (const int error = avcodec_open2(context.get(), codec, nullptr); error < 0)
    return d.Fail(std::string("cannot open the ") + codec->name + " decoder: " + ff::ErrorText(error));
  if (context->width <= 0 || context->height <= 0) return d.Fail("the video has no picture size");

  // Discard what we never decode so the demuxer skips it cheaply.
  for (unsigned i = 0; i < input->nb_streams; ++i)
    if (input->streams[i] != stream) input->streams[i]->discard = AVDISCARD_ALL;

  d.Converter.SetGeometry(StreamGeometry(*input, *stream));
  d.Format = std::move(input);
  d.Codec = std::move(context);
  d.Stream = stream;
  if (stream->codecpar->codec_id == AV_CODEC_ID_H264) {
    d.JudgesPictures = true;
    d.Framing = H264FramingOf({stream->codecpar->extradata, static_cast<size_t>(stream->codecpar->extradata_size)});
  }
  if (stream->start_time != AV_NOPTS_VALUE) d.StartTime = stream->start_time;
  else if (d.Format->start_time != AV_NOPTS_VALUE)
    d.StartTime = av_rescale_q(d.Format->start_time, AV_TIME_BASE_Q, stream->time_base);
  d.LastError.clear();
  return true;
}

TFileStreamInfo TFFDecoder::FileStreamInfo() const {
  const TImpl& d = *FImpl;
  TFileStreamInfo info;
  if (d.Format && d.Format->duration != AV_NOPTS_VALUE && d.Format->duration > 0) info.Duration = d.Format->duration;
  return info;
}

TVideoStreamInfo TFFDecoder::FirstVideoStreamInfo() const {
  const TImpl& d = *FImpl;
  TVideoStreamInfo info;
  if (!d.Stream) return info;
  const TPictureGeometry& geometry = d.Converter.Geometry();
  info.Width = geometry.DisplayWidth(d.Codec->width, d.Codec->height);
  info.Height = geometry.DisplayHeight(d.Codec->width, d.Codec->height);
  // The average rate describes the stream as a whole; the base rate stands in
  // when the container does not give one.
  AVRational rate = d.Stream->avg_frame_rate;
  if (rate.num <= 0 || rate.den <= 0) rate = d.Stream->r_frame_rate;
  info.FrameRate = {rate.num, rate.den};
  return info;
}

int TFFDecoder::VideoStreamCount() const {
  const TImpl& d = *FImpl;
  if (!d.Format) return 0;
  int count = 0;
  for (unsigned i = 0; i < d.Format->nb_streams; ++i) count += IsMovingVideo(*d.Format->streams[i]);
  return count;
}

bool TFFDecoder::Seek(int64_t pts) {
  TImpl& d = *FImpl;
  if (!d.Stream) return d.Fail("no file is open");
  // Rounded down, so that a target between two ticks never lands past itself.
  const int64_t target = av_rescale_q_rnd(pts, AV_TIME_BASE_Q, d.Stream->time_base,
                                          static_cast<AVRounding>(AV_ROUND_DOWN | AV_ROUND_PASS_MINMAX)) +
                         d.StartTime;
  int error = av_seek_frame(d.Format.get(), d.Stream->index, target, AVSEEK_FLAG_BACKWARD);
  if (error < 0)  // some demuxers only seek by any position up to the target
    error = avformat_seek_file(d.Format.get(), d.Stream->index, std::numeric_limits<int64_t>::min(), target, target, 0);
  if (error < 0 && pts <= 0)  // a stream without time stamps can still be rewound by position
    error = av_seek_frame(d.Format.get(), -1, 0, AVSEEK_FLAG_BYTE);
  if (error < 0) return d.Fail("seeking failed: " + ff::ErrorText(error));
  d.Restart();
  d.LandOnKeyPacket(target);
  return true;
}

std::vector<int64_t> TFFDecoder::KeyPictureTimes() const {
  const TImpl& d = *FImpl;
  std::vector<int64_t> times;
  if (!d.Stream) return times;
  const int count = avformat_index_get_entries_count(d.Stream);
  for (int i = 0; i < count; ++i) {
    const AVIndexEntry* entry = avformat_index_get_entry(d.Stream, i);
    if (entry && (entry->flags & AVINDEX_KEYFRAME) && entry->timestamp != AV_NOPTS_VALUE)
      times.push_back(d.Microseconds(entry->timestamp));
  }
  std::sort(times.begin(), times.end());
  return times;
}

std::vector<TIndexedPacket> TFFDecoder::PacketIndex() const {
  const TImpl& d = *FImpl;
  std::vector<TIndexedPacket> packets;
  if (!d.Stream) return packets;
  const int count = avformat_index_get_entries_count(d.Stream);
  packets.reserve(static_cast<size_t>(std::max(count, 0)));
  for (int i = 0; i < count; ++i) {
    const AVIndexEntry* entry = avformat_index_get_entry(d.Stream, i);
    if (entry && entry->timestamp != AV_NOPTS_VALUE) packets.push_back({d.Microseconds(entry->timestamp), entry->size});
  }
  std::sort(packets.begin(), packets.end(),
            [](const TIndexedPacket& a, const TIndexedPacket& b) { return a.Time < b.Time; });
  return packets;
}

int64_t TFFDecoder::CodedPixels() const {
  const TImpl& d = *FImpl;
  return d.Stream ? int64_t{d.Stream->codecpar->width} * d.Stream->codecpar->height : 0;
}

bool TFFDecoder::Decode(int streamIndex) {
  TImpl& d = *FImpl;
  if (!d.Codec) return d.Fail("no file is open");
  if (streamIndex != -1) return d.Fail("only the first video stream (-1) can be decoded");
  if (!d.DecodeNext()) return false;
  d.NoteDecoded(*d.Incoming);
  std::swap(d.Current, d.Incoming);
  av_frame_unref(d.Incoming.get());
  d.Ready = true;
  return true;
}

TFrameInfo TFFDecoder::FrameInfo() const {
  const TImpl& d = *FImpl;
  TFrameInfo info;
  info.Ready = d.Ready;
  if (d.Ready && d.Current->best_effort_timestamp != AV_NOPTS_VALUE) {
    info.PTS = d.Microseconds(d.Current->best_effort_timestamp);
    info.HasPTS = true;
  }
  if (d.Ready) info.Skipped = d.Skipped;
  return info;
}

void TFFDecoder::BeginSampling(TSamplingTimes times) {
  TImpl& d = *FImpl;
  const TFrameInfo held = FrameInfo();
  if (!d.Stream || !held.HasPTS) return d.Passing.Stop();
  d.Passing.Begin(held.PTS, times);
}

void TFFDecoder::EndSampling() {
  TImpl& d = *FImpl;
  d.Passing.Stop();
  const TFrameInfo held = FrameInfo();
  if (!d.Passing.PassedAhead() || !held.HasPTS) return;
  // Pictures after the held one were left out: decode again from the key picture
  // before it (by its bytes where the file allows, else by its time), so that
  // decoding goes on exactly as if none had been.
  const std::optional<TImpl::TKeyPacket> key = d.KeyPacketAtOrBefore(held.PTS);
  if (!(key && d.SeekToKeyPacket(*key) && d.DecodeUpTo(held.PTS)))
    if (Seek(key ? key->Stamp : held.PTS)) d.DecodeUpTo(held.PTS);
  d.Skipped = held.Skipped;
}

int TFFDecoder::BitmapBitsPixel() const { return FImpl->BitsPixel; }

void TFFDecoder::SetBitmapBitsPixel(int bitsPerPixel) {
  if (bitsPerPixel == 24 || bitsPerPixel == 32) FImpl->BitsPixel = bitsPerPixel;
}

bool TFFDecoder::CopyToBitmap(TBitmap& bitmap) {
  TImpl& d = *FImpl;
  if (!d.Ready) return d.Fail("no picture has been decoded");
  std::string error;
  if (!d.Converter.Convert(*d.Current, bitmap, d.BitsPixel, error)) return d.Fail(error);
  return true;
}

const std::string& TFFDecoder::LastErrMsg() const { return FImpl->LastError; }

}  // namespace cw
