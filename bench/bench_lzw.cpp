// LZW coding throughput (MB of indices per second) of our writer against giflib's
// encoder on the same natural-looking frames, and the sizes both produce.
#include <benchmark/benchmark.h>
#include <gif_lib.h>

#include <cstring>
#include <random>
#include <streambuf>
#include <vector>

#include "gif/gif_image.h"
#include "gif/gif_quantize.h"

using namespace cw;

namespace {

// A 640 x 480 frame has 307,200 pixels, and each pixel becomes one palette index.
constexpr int kWidth = 640;
constexpr int kHeight = 480;

// A smooth colour gradient with noise, reduced the way the program reduces video
// frames ("Best Quality": octree palette with system colours, Floyd-Steinberg), or
// without dithering for the smoother kind of frame.
const TBitmap& Frame(TDitherMode dither) {
  // Frames are cached by dither mode, so each mode's frame is built and reduced only once, no
  // matter how many benchmarks ask for it.
  static std::vector<std::pair<TDitherMode, TBitmap>> cache;
  for (auto& [mode, bitmap] : cache)
    if (mode == dither) return bitmap;
  TBitmap source(kWidth, kHeight, 24);
  // The fixed seed makes the noise, and so the frame, the same on every run.
  std::mt19937 random(42);
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      // The noise ranges from -4 to +4 and is added to every channel before clamping.
      const int noise = static_cast<int>(random() % 9) - 4;
      auto clamp = [](int v) { return static_cast<uint8_t>(std::min(255, std::max(0, v))); };
      source.SetPixel(x, y,
                      MakeRGBQuad(clamp(x * 255 / kWidth + noise), clamp(y * 255 / kHeight + noise),
                                  clamp((x + y) * 128 / (kWidth + kHeight) + 60 + noise)));
    }
  // The frame is reduced to 8 bits, so every pixel of the cached bitmap is a one-byte index into
  // its palette.
  cache.emplace_back(dither, QuantizeBitmap(source, rmQuantizeWindows, dither, nullptr, 8));
  return cache.back().second;
}

std::vector<uint8_t> Indices(const TBitmap& frame) {
  std::vector<uint8_t> indices(static_cast<size_t>(kWidth) * kHeight);
  // Copies only kWidth bytes of each row, which drops any padding at the end of the row and leaves
  // a tightly packed 307,200-byte buffer for giflib.
  for (int y = 0; y < kHeight; ++y) std::memcpy(&indices[static_cast<size_t>(y) * kWidth], frame.ScanLine(y), kWidth);
  return indices;
}

// An output stream that counts and keeps its bytes in a reused buffer.
class TMemoryBuffer : public std::streambuf {
 public:
  std::vector<char> Bytes;

 protected:
  // Appends the single character that the stream hands over and returns it unchanged. An eof value
  // appends nothing.
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) Bytes.push_back(static_cast<char>(c));
    return c;
  }
  // Bulk writes go here and are appended in one step.
  std::streamsize xsputn(const char* s, std::streamsize n) override {
    Bytes.insert(Bytes.end(), s, s + n);
    return n;
  }
};

void BM_Clipweaver(benchmark::State& state, TDitherMode dither) {
  const TBitmap& frame = Frame(dither);
  TGIFImage image;
  image.Add(frame);
  TMemoryBuffer buffer;
  std::ostream out(&buffer);
  for (auto _ : state) {
    // Clearing the vector keeps its capacity, so after the first iteration the writes do not
    // allocate.
    buffer.Bytes.clear();
    image.SaveToStream(out);
    benchmark::DoNotOptimize(buffer.Bytes.data());
  }
  // Counts the indices coded rather than the bytes written, so both coders are rated on the same
  // input size.
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
  // Reports the size from the last iteration, which is the same every time because the same image
  // is saved.
  state.counters["file_bytes"] = static_cast<double>(buffer.Bytes.size());
}

// giflib calls this for each output chunk. UserData holds the vector that EGifOpen was given.
int GiflibWrite(GifFileType* gif, const GifByteType* data, int count) {
  auto* bytes = static_cast<std::vector<char>*>(gif->UserData);
  bytes->insert(bytes->end(), data, data + count);
  return count;
}

void BM_Giflib(benchmark::State& state, TDitherMode dither) {
  const TBitmap& frame = Frame(dither);
  std::vector<uint8_t> indices = Indices(frame);
  std::vector<GifColorType> colours(256);
  for (int i = 0; i < 256; ++i)
    colours[i] = GifColorType{frame.Palette()[i].Red, frame.Palette()[i].Green, frame.Palette()[i].Blue};
  // Builds a 256-entry colour map from the frame's palette, so giflib codes the same indices with
  // the same colours as our writer.
  ColorMapObject* map = GifMakeMapObject(256, colours.data());
  std::vector<char> bytes;
  for (auto _ : state) {
    bytes.clear();
    int error = 0;
    GifFileType* gif = EGifOpen(&bytes, GiflibWrite, &error);
    // Writes a screen descriptor with 8 bits of colour resolution, background index 0, and no
    // global map. The image descriptor then attaches the colour map as a local map.
    EGifPutScreenDesc(gif, kWidth, kHeight, 8, 0, nullptr);
    EGifPutImageDesc(gif, 0, 0, kWidth, kHeight, false, map);
    // Passes the packed indices one row of 640 at a time.
    for (int y = 0; y < kHeight; ++y) EGifPutLine(gif, &indices[static_cast<size_t>(y) * kWidth], kWidth);
    EGifCloseFile(gif, &error);
    benchmark::DoNotOptimize(bytes.data());
  }
  GifFreeMapObject(map);
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) * kWidth * kHeight);
  state.counters["file_bytes"] = static_cast<double>(bytes.size());
}

}  // namespace

BENCHMARK_CAPTURE(BM_Clipweaver, dithered, dmFloydSteinberg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Giflib, dithered, dmFloydSteinberg)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Clipweaver, nearest, dmNearest)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_Giflib, nearest, dmNearest)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
