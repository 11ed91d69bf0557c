// TFFDecoder: opens a video file, decodes its first video stream picture by
// picture, seeks, and copies the current picture into a TBitmap.
//
// Every time stamp is in microseconds from the start of the first video stream,
// so the first picture is at 0; a picture without a time stamp reports 0.
// Operations report failure by their result and keep a text in LastErrMsg().
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "common/bitmap.h"
#include "media/picture_passing.h"

namespace cw {

struct TRational {
  int Num = 0;
  int Den = 0;
};

struct TFileStreamInfo {
  int64_t Duration = 0;  // µs; 0 when the file does not tell
};

struct TVideoStreamInfo {
  // The size pictures are shown at: upright (the display rotation applied) and
  // at square pixels (the width stretched to the display aspect).
  int Width = 0;
  int Height = 0;
  TRational FrameRate;  // as the stream declares it; 0/0 when unknown
};

// One packet of the first video stream as the file's index lists it.
struct TIndexedPacket {
  int64_t Time = 0;   // µs, as KeyPictureTimes gives them
  int64_t Bytes = 0;  // its coded size
};

struct TFrameInfo {
  int64_t PTS = 0;      // µs from the start; 0 when the picture has none
  bool Ready = false;   // a picture is held
  bool HasPTS = false;  // the picture carries a time stamp (PTS 0 may be a real one)
  // Pictures just before this one (in time order) that were left out without
  // being decoded while sampling (BeginSampling); they count as decoded for
  // anyone keeping a tally of pictures.
  int Skipped = 0;
};

class TFFDecoder {
 public:
  TFFDecoder();
  ~TFFDecoder();
  TFFDecoder(const TFFDecoder&) = delete;
  TFFDecoder& operator=(const TFFDecoder&) = delete;

  bool AVLibLoaded() const;
  // Makes the FFmpeg libraries usable, preferring those in `folder` (see av_library.h).
  bool LoadAVLib(const std::string& folder);

  // Opens and probes a file (an empty format name lets FFmpeg guess) and readies
  // the decoder of its first video stream. Any open file is closed first. False
  // when the libraries are not loaded, the file cannot be read or recognised, or
  // it holds no decodable video stream.
  bool LoadFile(const std::string& fileName, const std::string& formatName = "");
  void CloseFile();
  bool FileLoaded() const;

  TFileStreamInfo FileStreamInfo() const;
  TVideoStreamInfo FirstVideoStreamInfo() const;
  int VideoStreamCount() const;

  // Positions the input so that decoding resumes at the key picture at or before
  // `pts` (µs). The held picture stays until the next Decode.
  bool Seek(int64_t pts);
  // The times (µs) of the key pictures the file's index lists, in order: where a
  // seek can start decoding. Some containers (MP4) list decoding times, a few
  // pictures before the key picture is shown. Empty when the container keeps no index.
  std::vector<int64_t> KeyPictureTimes() const;
  // Every packet the file's index lists, in time order: what decoding a stretch
  // of the video involves. Empty when the container keeps no index.
  std::vector<TIndexedPacket> PacketIndex() const;
  // The coded pictures' size in pixels (width times height); 0 when no file is open.
  int64_t CodedPixels() const;
  // Decodes the next picture of the first video stream into the current picture.
  // False at the end of the stream or on a read error; the previous picture is
  // then still held. Only -1 (the first video stream) is accepted as stream.
  [[nodiscard]] bool Decode(int streamIndex = -1);
  TFrameInfo FrameInfo() const;

  // The caller holds the current picture and will take, from the pictures after
  // it, the first at or after each of times.First, First + Step, ... up to Last,
  // and no other, until EndSampling. Decode may then leave out H.264 pictures
  // that cannot be taken and that no other picture refers to (the rules are in
  // picture_passing.h); FrameInfo().Skipped counts them. A Seek ends it.
  void BeginSampling(TSamplingTimes times);
  // Decodes every picture again. When pictures after the held one were left
  // out, decoding is taken back to the held picture, so that the next Decode
  // gives the picture it would have given.
  void EndSampling();

  // Depth CopyToBitmap writes: 24 or 32 (the default); other values are ignored.
  int BitmapBitsPixel() const;
  void SetBitmapBitsPixel(int bitsPerPixel);
  // The held picture at BitmapBitsPixel bits, in the stream's colour matrix and
  // range, upright and at square pixels (its size as FirstVideoStreamInfo's for
  // pictures of the stream's size). False (bitmap untouched) when no picture is
  // held or it cannot be converted.
  bool CopyToBitmap(TBitmap& bitmap);

  const std::string& LastErrMsg() const;

 private:
  struct TImpl;
  std::unique_ptr<TImpl> FImpl;
};

// Sampling ends with the scope, whichever way it is left.
class TSamplingScope {
 public:
  explicit TSamplingScope(TFFDecoder& decoder) : FDecoder(decoder) {}
  ~TSamplingScope() { FDecoder.EndSampling(); }
  TSamplingScope(const TSamplingScope&) = delete;
  TSamplingScope& operator=(const TSamplingScope&) = delete;

 private:
  TFFDecoder& FDecoder;
};

}  // namespace cw
