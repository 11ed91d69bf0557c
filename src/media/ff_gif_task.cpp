#include "media/ff_gif_task.h"

#include <filesystem>
#include <limits>
#include <mutex>
#include <system_error>

extern "C" {
#include <libavutil/imgutils.h>
}

#include "common/atomic_file.h"
#include "media/ff_gif_graph.h"
#include "media/ff_gif_output.h"
#include "media/ff_handles.h"
#include "media/picture_converter.h"

namespace cw {

namespace fs = std::filesystem;

namespace {

constexpr int kMaxDamagedPictures = 64;
constexpr int64_t kNoEnd = std::numeric_limits<int64_t>::max();
// A jump in the time stamps longer than this (a paused recording, joined files) is
// closed up: the picture after it follows the one before at one picture's distance.
// Filled, it would give a copy of the last picture for every output interval of
// the jump, hours of them; the picture loop does not fill such a jump either.
constexpr int64_t kLongestGapUs = 10'000'000;

int64_t SecondsToMicroseconds(double seconds) {
  const double us = seconds * 1e6 + 0.5;
  return us >= static_cast<double>(kNoEnd) ? kNoEnd : static_cast<int64_t>(us);
}

}  // namespace

struct TGifTask::TImpl {
  std::string InputFile;
  TInputSettings Input;
  ff::TFormatContext Format;
  AVStream* Stream = nullptr;
  const AVCodec* Codec = nullptr;

  std::string OutputFile;
  TOutputSettings Output;
  bool HasOutput = false;
  bool VideoInputHook = false;
  int HookBitsPixel = 32;
  bool ReplaceExisting = false;
};

namespace {

// The state of one Run: decoding, the hook, the filters and the muxer.
class TGifRun {
 public:
  TGifRun(TGifTask::TImpl& task, const TGifTaskContext& context) : T(task), C(context) {}
  ~TGifRun() { Discard(); }

  bool Execute(std::string& error);

 private:
  bool Fail(std::string text) {
    FError = std::move(text);
    return false;
  }
  bool Stopped() const { return C.StopRequested && C.StopRequested->load(); }

  bool OpenDecoder();
  void SeekToStart();
  int ReceivePicture(AVFrame& picture);
  int64_t PictureTime(const AVFrame& picture);
  bool Process(AVFrame& picture, int64_t pts);
  bool CallHook(AVFrame& picture, int64_t pts);
  bool Drain();
  bool Finish();
  void Discard();

  TGifTask::TImpl& T;
  const TGifTaskContext& C;
  std::string FError;

  ff::TCodecContext FDecoder;
  ff::TPacket FPacket = ff::MakePacket();
  ff::TFrame FDecoded = ff::MakeFrame();
  ff::TFrame FPreRoll = ff::MakeFrame();  // the last picture before the seek point
  ff::TFrame FRgb = ff::MakeFrame();      // the hook's bitmap as a frame
  ff::TFrame FFiltered = ff::MakeFrame();
  bool FInputEnded = false;
  bool FDecoderEnded = false;

  int64_t FStreamStart = 0;  // stream time base
  int64_t FStartUs = 0;      // the seek point, µs from the stream's start
  int64_t FEndUs = kNoEnd;   // µs from the seek point
  int64_t FPictureDuration = 40000;
  int64_t FLastTime = AV_NOPTS_VALUE;  // µs from the stream's start
  int64_t FLastPts = -1;               // µs from the seek point, of the last processed picture
  int64_t FLastInputPts = -1;          // the same before jumps are closed up
  int64_t FClosedGaps = 0;             // µs of jumps closed up so far
  int64_t FPictureCount = 0;
  int64_t FTotalUs = 0;

  bool FHookSource = false;  // the filters read the hook's bitmaps
  bool FHookActive = false;
  TPictureConverter FConverter;
  TBitmap FBitmap;

  TGifGraph FGraph;
  TGifOutput FOutput{TemporaryNameFor(T.OutputFile, "part")};
  bool FDone = false;
};

bool TGifRun::OpenDecoder() {
  FDecoder.reset(avcodec_alloc_context3(T.Codec));
  if (!FDecoder) return Fail("out of memory");
  if (avcodec_parameters_to_context(FDecoder.get(), T.Stream->codecpar) < 0)
    return Fail("cannot read the video stream's parameters");
  FDecoder->thread_count = 0;  // FFmpeg picks one per core
  FDecoder->thread_type = FF_THREAD_FRAME | FF_THREAD_SLICE;
  FDecoder->pkt_timebase = T.Stream->time_base;
  if (const int error = avcodec_open2(FDecoder.get(), T.Codec, nullptr); error < 0)
    return Fail("cannot open the video decoder: " + ff::ErrorText(error));
  FConverter.SetGeometry(StreamGeometry(*T.Format, *T.Stream));
  return true;
}

// Also at 0: a task that runs a second time starts from the top again.
void TGifRun::SeekToStart() {
  const int64_t target = FStreamStart + av_rescale_q(FStartUs, AV_TIME_BASE_Q, T.Stream->time_base);
  // A failed seek leaves the input at its start; pictures before the seek point
  // are dropped either way.
  if (av_seek_frame(T.Format.get(), T.Stream->index, target, AVSEEK_FLAG_BACKWARD) >= 0)
    avcodec_flush_buffers(FDecoder.get());
}

int TGifRun::ReceivePicture(AVFrame& picture) {
  int damaged = 0;
  while (!FDecoderEnded) {
    const int received = avcodec_receive_frame(FDecoder.get(), &picture);
    if (received == 0) return 0;
    if (received == AVERROR_EOF) break;
    if (received != AVERROR(EAGAIN)) {
      if (++damaged > kMaxDamagedPictures) return received;
      continue;  // a damaged picture; the decoder recovers at the next key picture
    }
    if (FInputEnded) break;
    const int read = av_read_frame(T.Format.get(), FPacket.get());
    if (read < 0) {
      FInputEnded = true;
      avcodec_send_packet(FDecoder.get(), nullptr);  // flush the held pictures
      continue;
    }
    if (FPacket->stream_index == T.Stream->index) avcodec_send_packet(FDecoder.get(), FPacket.get());
    av_packet_unref(FPacket.get());
  }
  FDecoderEnded = true;
  return AVERROR_EOF;
}

// µs from the stream's start; a picture without a time stamp follows the one before.
int64_t TGifRun::PictureTime(const AVFrame& picture) {
  int64_t time;
  if (picture.best_effort_timestamp != AV_NOPTS_VALUE)
    time = av_rescale_q(picture.best_effort_timestamp - FStreamStart, T.Stream->time_base, AV_TIME_BASE_Q);
  else time = FLastTime == AV_NOPTS_VALUE ? 0 : FLastTime + FPictureDuration;
  FLastTime = time;
  return time;
}

bool TGifRun::CallHook(AVFrame& picture, int64_t pts) {
  std::string error;
  if (!FConverter.Convert(picture, FBitmap, T.HookBitsPixel, error)) return Fail(error);
  if (FHookActive) {
    THookInfo info;
    info.TaskIndex = C.TaskIndex;
    info.Bitmap = &FBitmap;
    info.FrameNumber = FPictureCount;
    info.PTS = pts;
    C.Hook(info);
    if (info.StopHook) FHookActive = false;
    if (!info.Update && !FConverter.Convert(picture, FBitmap, T.HookBitsPixel, error)) return Fail(error);
  }
  // The hook sees the picture upright at square pixels, and must keep that size.
  const TPictureGeometry& geometry = FConverter.Geometry();
  const int width = geometry.DisplayWidth(picture.width, picture.height);
  const int height = geometry.DisplayHeight(picture.width, picture.height);
  if (FBitmap.Width() != width || FBitmap.Height() != height)
    return Fail("the video input hook changed the picture's size");
  if (FBitmap.BitsPerPixel() != 32) FBitmap = ConvertToTrueColour(FBitmap, 32);

  if (FRgb->width != width || FRgb->height != height) {
    av_frame_unref(FRgb.get());
    FRgb->format = AV_PIX_FMT_BGR0;
    FRgb->width = width;
    FRgb->height = height;
    if (av_frame_get_buffer(FRgb.get(), 0) < 0) return Fail("out of memory");
  }
  // The filters may still hold the last picture; write into a fresh buffer then.
  if (av_frame_make_writable(FRgb.get()) < 0) return Fail("out of memory");
  av_image_copy_plane(FRgb->data[0], FRgb->linesize[0], FBitmap.ScanLine(0), -FBitmap.RowBytes(), width * 4, height);
  return true;
}

bool TGifRun::Process(AVFrame& picture, int64_t pts) {
  if (FLastInputPts >= 0 && pts - FLastInputPts > kLongestGapUs) FClosedGaps += pts - FLastInputPts - FPictureDuration;
  FLastInputPts = pts;
  AVFrame* input = &picture;
  if (FHookSource) {
    if (!CallHook(picture, pts)) return false;
    input = FRgb.get();
  }
  input->pts = pts - FClosedGaps;
  if (!FGraph.Built()) {
    TGifGraphSettings settings;
    settings.InputWidth = input->width;
    settings.InputHeight = input->height;
    settings.InputFormat = static_cast<AVPixelFormat>(input->format);
    settings.InputColorspace = picture.colorspace;
    settings.InputFullRange = PictureFullRange(picture);
    settings.FrameRate = T.Output.FrameRate;
    // The hook's pictures are upright at square pixels already; decoded ones are
    // turned and stretched by the filters.
    const TPictureGeometry geometry = FHookSource ? TPictureGeometry{} : FConverter.Geometry();
    settings.InputOrientation = geometry.Orientation;
    settings.OutputWidth = T.Output.Width.value_or(geometry.DisplayWidth(input->width, input->height));
    settings.OutputHeight = T.Output.Height.value_or(geometry.DisplayHeight(input->width, input->height));
    if (!FGraph.Build(settings, FError)) return false;
  }
  if (!FGraph.Push(*input, FError)) return false;
  FLastPts = input->pts;
  ++FPictureCount;
  if (C.Progress) {
    TProgressInfo info;
    info.TaskIndex = C.TaskIndex;
    info.CurrentDuration = std::min(pts, FTotalUs);
    info.TotalDuration = FTotalUs;
    info.FrameNumber = FPictureCount;
    C.Progress(info);
  }
  return Drain();
}

bool TGifRun::Drain() {
  while (true) {
    // One picture in may give many out (a slow video at a high rate): a stop is
    // answered between them.
    if (Stopped()) return Fail("the task was stopped");
    const int result = FGraph.Pull(*FFiltered);
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) return Fail("filtering failed: " + ff::ErrorText(result));
    std::string error;
    const bool encoded = FOutput.Encode(FFiltered.get(), FGraph.OutputTimeBase(), error);
    av_frame_unref(FFiltered.get());
    if (!encoded) return Fail(error);
  }
}

bool TGifRun::Finish() {
  if (!FOutput.Started()) return Fail("no picture in the chosen range");
  if (std::string error; !FOutput.Finish(error)) return Fail(error);
  // Never replace a file, there from the start or come while the task ran, unless asked to.
  try {
    if (T.ReplaceExisting) fs::rename(FOutput.File(), T.OutputFile);
    else if (!RenameWithoutReplacing(FOutput.File(), T.OutputFile))
      return Fail("Output file \"" + T.OutputFile + "\" already exists");
  } catch (const std::system_error& error) {
    return Fail(error.what());
  }
  FDone = true;
  return true;
}

void TGifRun::Discard() {
  // A stopped or failed task still ends the muxer with its trailer: only that
  // releases the packet it keeps back. The file, made by this task, goes.
  FOutput.Close();
  if (!FDone && FOutput.Created()) {
    std::error_code ignored;
    fs::remove(FOutput.File(), ignored);
  }
}

bool TGifRun::Execute(std::string& error) {
  const bool ok = [&] {
    if (!OpenDecoder()) return false;
    FStreamStart = T.Stream->start_time != AV_NOPTS_VALUE ? T.Stream->start_time : 0;
    FStartUs = T.Input.StartSeconds ? SecondsToMicroseconds(*T.Input.StartSeconds) : 0;
    if (T.Output.DurationSeconds) FEndUs = SecondsToMicroseconds(*T.Output.DurationSeconds);
    const AVRational rate = T.Stream->avg_frame_rate.num > 0 ? T.Stream->avg_frame_rate : T.Stream->r_frame_rate;
    if (rate.num > 0 && rate.den > 0) FPictureDuration = std::max<int64_t>(1, av_rescale(1000000, rate.den, rate.num));
    int64_t inputUs = T.Format->duration != AV_NOPTS_VALUE ? T.Format->duration : 0;
    if (inputUs <= 0 && T.Stream->duration != AV_NOPTS_VALUE)
      inputUs = av_rescale_q(T.Stream->duration, T.Stream->time_base, AV_TIME_BASE_Q);
    FTotalUs =
        inputUs > 0 ? std::min(FEndUs, std::max<int64_t>(0, inputUs - FStartUs)) : (FEndUs == kNoEnd ? 0 : FEndUs);
    FHookSource = T.VideoInputHook && static_cast<bool>(C.Hook);
    FHookActive = FHookSource;

    SeekToStart();
    bool havePreRoll = false;
    while (true) {
      if (Stopped()) return Fail("the task was stopped");
      const int received = ReceivePicture(*FDecoded);
      if (received == AVERROR_EOF) break;
      if (received < 0) return Fail("decoding failed: " + ff::ErrorText(received));
      const int64_t pts = PictureTime(*FDecoded) - FStartUs;
      if (pts < 0) {  // before the seek point: keep only the latest, it is on screen there
        av_frame_unref(FPreRoll.get());
        av_frame_move_ref(FPreRoll.get(), FDecoded.get());
        havePreRoll = true;
        continue;
      }
      if (pts >= FEndUs) break;
      if (havePreRoll && FPictureCount == 0 && pts > 0) {
        if (!Process(*FPreRoll, 0)) return false;
      }
      havePreRoll = false;
      const bool processed = Process(*FDecoded, pts);
      av_frame_unref(FDecoded.get());
      if (!processed) return false;
    }
    // A seek point inside the last picture still shows that picture.
    if (FPictureCount == 0 && havePreRoll && !Process(*FPreRoll, 0)) return false;
    if (FPictureCount == 0) return Fail("no picture in the chosen range");
    if (Stopped()) return Fail("the task was stopped");
    const int64_t end = std::min(FEndUs - FClosedGaps, FLastPts + FPictureDuration);
    if (!FGraph.Close(end, FError) || !Drain()) return false;
    return Finish();
  }();
  if (!ok) {
    Discard();
    error = FError;
  }
  return ok;
}

}  // namespace

TGifTask::TGifTask() : FImpl(std::make_unique<TImpl>()) {}
TGifTask::~TGifTask() = default;

bool TGifTask::OpenInput(const std::string& fileName, const TInputSettings& settings, std::string& error) {
  AVFormatContext* raw = nullptr;
  if (const int result = avformat_open_input(&raw, fileName.c_str(), nullptr, nullptr); result < 0) {
    error = "cannot open \"" + fileName + "\": " + ff::ErrorText(result);
    return false;
  }
  ff::TFormatContext format(raw);
  if (const int result = avformat_find_stream_info(format.get(), nullptr); result < 0) {
    error = "cannot read the streams of \"" + fileName + "\": " + ff::ErrorText(result);
    return false;
  }
  const AVCodec* codec = nullptr;
  const int stream = av_find_best_stream(format.get(), AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
  if (stream < 0 || !codec) {
    error = "\"" + fileName + "\" has no video stream that can be decoded";
    return false;
  }
  FImpl->InputFile = fileName;
  FImpl->Input = settings;
  FImpl->Stream = format->streams[stream];
  FImpl->Codec = codec;
  FImpl->Format = std::move(format);
  return true;
}

void TGifTask::SetOutput(const std::string& fileName, const TOutputSettings& settings, bool videoInputHook,
                         int hookBitsPixel, bool replaceExisting) {
  FImpl->OutputFile = fileName;
  FImpl->ReplaceExisting = replaceExisting;
  FImpl->Output = settings;
  FImpl->VideoInputHook = videoInputHook;
  FImpl->HookBitsPixel = hookBitsPixel;
  FImpl->HasOutput = true;
}

bool TGifTask::HasOutput() const { return FImpl->HasOutput; }
const std::string& TGifTask::OutputFileName() const { return FImpl->OutputFile; }

bool TGifTask::Run(const TGifTaskContext& context, std::string& error) {
  TGifRun run(*FImpl, context);
  return run.Execute(error);
}

}  // namespace cw
