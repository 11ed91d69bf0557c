/*
 * Turns 32-bit bitmaps, handed in one at a time, into an animated GIF. Add copies each bitmap into
 * a BGR0 frame and pushes it through the GIF filter graph, which is built on the first picture.
 * Drain then passes every filtered picture to the GIF output. Finish closes the graph at the given
 * end time, drains what the graph still holds and completes the output. The file is kept only
 * after a successful Finish; otherwise the destructor removes it.
 */
#include "media/ff_gif_pictures.h"

#include <filesystem>
#include <system_error>
#include <utility>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavutil/imgutils.h>
}

namespace cw {

TGifPictureWriter::TGifPictureWriter(std::string file, int width, int height)
    : FFile(std::move(file)), FWidth(width), FHeight(height), FOutput(FFile) {}

TGifPictureWriter::~TGifPictureWriter() {
  FOutput.Close();
  // Close runs first, so the trailer has been written and the file closed before the file is
  // removed.
  if (!FDone) {
    std::error_code ignored;
    std::filesystem::remove(FFile, ignored);
  }
}

bool TGifPictureWriter::Add(const TBitmap& picture, int64_t pts, std::string& error) {
  const int width = picture.Width(), height = picture.Height();
  if (picture.BitsPerPixel() != 32) {
    error = "a GIF sample takes pictures of 32 bits";
    return false;
  }
  // The first picture fixes the size of the graph's input and of the reused FInput buffer, so the
  // check below refuses any later picture of another size.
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
  if (!FGraph.Close(endPts, error) || !Drain(error)) return false;
  // The filters may yield no picture at all; then the encoder was never opened and there is
  // nothing to finish.
  if (!FOutput.Started()) {
    error = "no picture in the GIF sample";
    return false;
  }
  if (!FOutput.Finish(error)) return false;
  FDone = true;
  return true;
}

bool TGifPictureWriter::Drain(std::string& error) {
  for (;;) {
    const int result = FGraph.Pull(*FFiltered);
    // EAGAIN means the filters want more input, and EOF comes after Close once everything is out;
    // both end the drain without error.
    if (result == AVERROR(EAGAIN) || result == AVERROR_EOF) return true;
    if (result < 0) {
      error = "filtering failed: " + ff::ErrorText(result);
      return false;
    }
    const bool encoded = FOutput.Encode(FFiltered.get(), FGraph.OutputTimeBase(), error);
    // The frame is unreffed even after a failed encode, so FFiltered is empty for the next Pull.
    av_frame_unref(FFiltered.get());
    if (!encoded) return false;
  }
}

}  // namespace cw
