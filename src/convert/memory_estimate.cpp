#include "convert/memory_estimate.h"

#include <algorithm>
#include <cstdio>
#include <fstream>
#include <limits>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#include "common/rounding.h"
#include "gif/gif_clip_encoder.h"

namespace cw {

namespace {

// Bytes per pixel of one output picture in the making, measured as the growth of
// the peak resident size with the picture's area (and rounded up): the grabbed
// and resized pictures, the effect's and the writer's copies, and for the animated
// GIF every picture the workers hold at once with its reduction buffers.
constexpr double kStillBytes = 16;
constexpr double kGifPipelineBytes = 48;
constexpr double kClipPipelineBytes = 40;
constexpr double kEncoderRouteBytes = 32;
// Per pixel of the decoded video picture: the decoder's frame and its 24-bit copy.
constexpr double kVideoBytes = 8;
// Codec and library buffers that do not grow with the pictures.
constexpr double kFixedBytes = 64.0 * (1 << 20);

double Need(const ConversionSettings& settings, const TRunShape& shape) {
  const double pixels = static_cast<double>(std::max(shape.Width, 0)) * std::max(shape.Height, 0);
  const double frames = static_cast<double>(std::max<int64_t>(shape.Frames, 1));
  double need = kFixedBytes + kVideoBytes * std::max(shape.VideoWidth, 0) * std::max(shape.VideoHeight, 0);
  if (settings.EffectiveOutputFormat() != ofAnimatedGif) return need + kStillBytes * pixels;
  if (settings.GifQuality == gqWindows256) return need + kEncoderRouteBytes * pixels;
  // Every frame stays until the file is written: one index per pixel (frames held
  // coded are usually smaller, but a noisy picture codes to about as much).
  need += frames * pixels;
  if (settings.GifQuality != gqSharedPalette) return need + kGifPipelineBytes * pixels;
  // The shared palette keeps the pictures of a stretch in colour until its palette is made.
  const double waiting =
      std::min(frames * pixels * 3, static_cast<double>(TClipGifEncoder::kDefaultMemoryBudget) + pixels * 3);
  return need + waiting + kClipPipelineBytes * pixels;
}

std::string Amount(double bytes) {
  char text[32];
  if (bytes >= (1 << 30)) std::snprintf(text, sizeof text, "%.1f GB", bytes / (1 << 30));
  else std::snprintf(text, sizeof text, "%.0f MB", bytes / (1 << 20));
  return text;
}

}  // namespace

uint64_t RunMemoryNeed(const ConversionSettings& settings, const TRunShape& shape) {
  const double need = Need(settings, shape);
  constexpr double kMost = static_cast<double>(std::numeric_limits<uint64_t>::max());
  return need >= kMost ? std::numeric_limits<uint64_t>::max() : static_cast<uint64_t>(need);
}

uint64_t AvailableMemory() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  uint64_t kilobytes = 0;
  std::string unit;
  while (meminfo >> key >> kilobytes >> unit)
    if (key == "MemAvailable:") return kilobytes * 1024;
#if defined(_SC_AVPHYS_PAGES) && defined(_SC_PAGESIZE)
  const long pages = sysconf(_SC_AVPHYS_PAGES);
  const long pageSize = sysconf(_SC_PAGESIZE);
  if (pages > 0 && pageSize > 0) return static_cast<uint64_t>(pages) * static_cast<uint64_t>(pageSize);
#endif
  return 0;
}

TPictureSize LargestFittingSize(const ConversionSettings& settings, const TRunShape& shape, uint64_t available) {
  if (shape.Width <= 0 || shape.Height <= 0) return {};
  const double aspect = static_cast<double>(shape.Width) / shape.Height;
  const auto sizeOfHeight = [&](int height) {
    return TPictureSize{std::max<int>(static_cast<int>(Round(height * aspect)), 1), height};
  };
  const auto fits = [&](int height) {
    TRunShape smaller = shape;
    const TPictureSize size = sizeOfHeight(height);
    smaller.Width = size.Width;
    smaller.Height = size.Height;
    return RunMemoryNeed(settings, smaller) <= available;
  };
  // The need grows with the height: the largest height that fits, by halving.
  int low = 0, high = shape.Height;
  while (low < high) {
    const int middle = low + (high - low + 1) / 2;
    if (fits(middle)) low = middle;
    else high = middle - 1;
  }
  return low > 0 ? sizeOfHeight(low) : TPictureSize{};
}

std::string SizeRefusal(const ConversionSettings& settings, const TRunShape& shape, uint64_t available) {
  const std::string size = std::to_string(shape.Width) + " x " + std::to_string(shape.Height);
  const TOutputFormat format = settings.EffectiveOutputFormat();
  if ((format == ofAnimatedGif || format == ofStillGif) &&
      (shape.Width > kGifSideLimit || shape.Height > kGifSideLimit))
    return "A GIF picture is at most " + std::to_string(kGifSideLimit) + " pixels wide and high; " + size +
           " is too large.";
  if (available == 0) return {};
  const uint64_t need = RunMemoryNeed(settings, shape);
  if (need <= available) return {};
  const TPictureSize fitting = LargestFittingSize(settings, shape, available);
  std::string text = "Not enough memory for " + size + ": the run needs about " + Amount(static_cast<double>(need)) +
                     ", " + Amount(static_cast<double>(available)) + " are available.";
  if (fitting.Height > 0)
    text += " The largest size that fits is " + std::to_string(fitting.Width) + " x " + std::to_string(fitting.Height) +
            ".";
  else text += " Fewer pictures (a shorter range or a lower rate) need less.";
  return text;
}

}  // namespace cw
