// TGifOutput: FFmpeg's GIF encoder and muxer writing one file, opened on the
// first picture. Shared by the encoder route's task and by the size estimate's
// picture writer, so both write the same bytes for the same pictures.
#pragma once

#include <string>
#include <utility>

#include "media/ff_handles.h"

struct AVFormatContext;
struct AVFrame;
struct AVStream;
struct AVRational;

namespace cw {

class TGifOutput {
 public:
  explicit TGifOutput(std::string file) : FFile(std::move(file)) {}
  // An unfinished file is closed (its trailer written, which alone releases the
  // packet the muxer keeps back) but left where it is.
  ~TGifOutput() { Close(); }
  TGifOutput(const TGifOutput&) = delete;
  TGifOutput& operator=(const TGifOutput&) = delete;

  // Whether a picture has been encoded, and whether the file has been made.
  bool Started() const { return FEncoder != nullptr; }
  bool Created() const { return FCreated; }
  const std::string& File() const { return FFile; }

  // Encodes a PAL8 picture of the filters (in their `timeBase`) and writes what
  // the encoder gives; a null picture flushes the encoder.
  bool Encode(AVFrame* picture, AVRational timeBase, std::string& error);
  // Flushes the encoder, writes the trailer and closes the file.
  bool Finish(std::string& error);
  void Close();

 private:
  bool Open(int width, int height, AVRational timeBase, std::string& error);

  std::string FFile;
  ff::TCodecContext FEncoder;
  ff::TPacket FEncoded = ff::MakePacket();
  AVFormatContext* FOutput = nullptr;
  AVStream* FStream = nullptr;
  bool FCreated = false;
  bool FTrailerDue = false;  // the header is written: the muxer holds data until its trailer
};

}  // namespace cw
