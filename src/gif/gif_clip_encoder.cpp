#include "gif/gif_clip_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <utility>

#include "gif/gif_clip_match.h"
#include "gif/gif_clip_palette.h"
#include "gif/gif_extensions.h"
#include "gif/gif_lzw_choice.h"
#include "gif/gif_time_smoothing.h"

namespace cw {

namespace {

// Where the picture itself did not move since the picture before (less than kStill
// apart: decoder flicker), what is shown may stay within the level's StillSlack more.
// Slowly moving gradients need the LZW choice tight, flickering screens the stay rule.
constexpr float kStill = 0.3f;

TPerceptualPoint PointOf(const uint8_t* rgb) { return PerceptualPoint(rgb[0], rgb[1], rgb[2]); }

// A frame's or the file's colour table: the palette, and the transparent entry after it.
void FillTable(TGIFColorMap& colours, const std::vector<TColor>& palette) {
  for (TColor c : palette) colours.Add(c);
  if (palette.size() < 256) colours.Add(0);
}

}  // namespace

TClipSizeUnreachable::TClipSizeUnreachable(int64_t limit, int64_t smallest)
    : GIFException("The GIF cannot be made within " + std::to_string(limit) +
                   " bytes: even the smallest level takes about " + std::to_string(smallest) + " bytes"),
      FLimit(limit),
      FSmallest(smallest) {}

TClipGifEncoder::TClipGifEncoder(TGIFImage& gif, size_t memoryBudget) : FGif(gif), FMemoryBudget(memoryBudget) {}

void TClipGifEncoder::SetMaxSize(int64_t bytes, int64_t expectedPictures) {
  FMaxSize = std::max<int64_t>(bytes, 0);
  FExpectedPictures = std::max<int64_t>(expectedPictures, 0);
}

void TClipGifEncoder::Add(const TBitmap& picture, int delay) {
  if (picture.BitsPerPixel() != 24 && picture.BitsPerPixel() != 32) throw GIFException(gif_msg::kUnsupportedObject);
  if (FPicturesAdded == 0) {
    FWidth = picture.Width();
    FHeight = picture.Height();
  } else if (picture.Width() != FWidth || picture.Height() != FHeight) {
    throw GIFException(gif_msg::kInvalidPixelCoordinates);
  }
  ++FPicturesAdded;
  if (FUnreachable) return;  // Finish says so; nothing more is made
  const size_t bytes = static_cast<size_t>(FWidth) * FHeight * 3;
  if (!FWaiting.empty() && (FWaiting.size() + 1) * bytes > FMemoryBudget) CloseStretch();
  if (FUnreachable) return;

  uint8_t* const rgb = FStore.Room(bytes);
  const int step = picture.BitsPerPixel() / 8;
  uint8_t* out = rgb;
  for (int y = 0; y < FHeight; ++y) {
    const uint8_t* in = picture.ScanLine(y);
    for (int x = 0; x < FWidth; ++x, in += step, out += 3) {
      out[0] = in[2];  // bitmaps keep blue, green, red
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  // Counted now, while the picture is fresh in the cache (and the decoder's threads
  // work on the next one), rather than all at once at the end.
  FHistogram.AddPixels(rgb, bytes / 3);
  FWaiting.push_back({FStore.Keep(), delay});
}

void TClipGifEncoder::Finish() {
  if (!FWaiting.empty() && !FUnreachable) CloseStretch();
  if (FUnreachable) throw TClipSizeUnreachable(FMaxSize, FSmallest);
}

TClipGifEncoder::TStretch& TClipGifEncoder::Stretch() {
  if (FStretch) return *FStretch;
  FStretch = std::make_unique<TStretch>();
  TStretch& stretch = *FStretch;
  // One entry stays free for transparency, unless the pictures need all 256 exactly.
  stretch.Palette = FHistogram.HasExactColors() && FHistogram.ExactColors().size() == 256
                        ? FHistogram.ExactColors()
                        : BuildClipPalette(FHistogram, 255, [this] { ReportProgress(FPicturesWritten); });
  stretch.TransparentIndex = stretch.Palette.size() < 256 ? static_cast<int>(stretch.Palette.size()) : -1;
  for (TColor c : stretch.Palette) {
    stretch.Points.push_back(PerceptualPoint(ColorRed(c), ColorGreen(c), ColorBlue(c)));
    stretch.Bytes.insert(stretch.Bytes.end(), {ColorRed(c), ColorGreen(c), ColorBlue(c)});
  }
  stretch.Exact = FHistogram.HasExactColors();
  return stretch;
}

TClipGifEncoder::TWorker& TClipGifEncoder::Worker(int index) {
  TWorker& worker = FWorkers[index];
  if (!worker.Nearest) worker.Nearest = std::make_unique<TNearestColorCache>(Stretch().Palette);
  return worker;
}

const uint8_t* TClipGifEncoder::PreviousOf(size_t k, TWorker& worker) {
  // The first picture of all has none before it (and its frame needs none).
  return k > 0 ? Rgb(k - 1, worker) : FPrevious.empty() ? Rgb(k, worker) : FPrevious.data();
}

void TClipGifEncoder::CloseStretch() {
  const bool firstStretch = FPicturesWritten == 0;
  const size_t count = FWaiting.size();
  Stretch();
  if (firstStretch) {  // codings are made apart from the image: its screen and table are set first
    if (FGif.Width() == 0) {
      FGif.SetWidth(FWidth);
      FGif.SetHeight(FHeight);
    }
    FillTable(FGif.GlobalColorMap(), FStretch->Palette);
  }
  if (FMaxSize > 0) {
    // This stretch's share of what is left of the limit, by its pictures.
    const int64_t remaining = std::max<int64_t>(FExpectedPictures - FPicturesWritten, static_cast<int64_t>(count));
    const int64_t header = firstStretch ? kFileOverhead + kGlobalTable : 0;
    const double share = static_cast<double>(count) / static_cast<double>(remaining);
    FitStretch(static_cast<int64_t>(static_cast<double>(FMaxSize - FBytesWritten - header) * share), firstStretch);
    if (FUnreachable && firstStretch) FGif.GlobalColorMap().Clear();
  } else {
    TCoding coding;
    coding.Step = FLevel * kStepsPerLevel;
    WriteStretch(coding, firstStretch, Worker(0), nullptr);
    Keep(coding, firstStretch);
  }
  const size_t pictureBytes = static_cast<size_t>(FWidth) * FHeight * 3;
  const uint8_t* last = Rgb(count - 1, Worker(0));
  FPrevious.assign(last, last + pictureBytes);
  FWaiting.clear();
  FStore.Clear();
  FStretch.reset();
  for (TWorker& worker : FWorkers) worker = TWorker();
  FSample.clear();
  FEstimates.clear();
  FRatios.clear();
  FHistogram = TClipHistogram();
}

void TClipGifEncoder::WriteStretch(TCoding& coding, bool firstStretch, TWorker& worker, TWatch* watch,
                                   const std::atomic<bool>* stop, std::atomic<int>* done) {
  const TStretch& stretch = Stretch();
  const TClipLevel level = ClipLevel(static_cast<double>(coding.Step) / kStepsPerLevel, stretch.Exact);
  coding.State.Shown = FShown;
  coding.Held = FHeldCoded;
  TFrameRect rect{};
  for (size_t k = 0; k < FWaiting.size(); ++k) {
    const uint8_t* previous = PreviousOf(k, worker);
    const uint8_t* rgb = Rgb(k, worker);
    if (level.SmoothReach > 0)
      rgb = SmoothOverTime(previous, rgb, k + 1 < FWaiting.size() ? Rgb(k + 1, worker) : nullptr,
                           static_cast<size_t>(FWidth) * FHeight * 3, level.SmoothReach, coding.Smoothed);
    const int64_t number = FPicturesWritten + static_cast<int64_t>(k);
    if (MakeFrame(rgb, previous, number, level, *worker.Nearest, coding.State, rect, FWidth, FHeight)) {
      AddFrame(coding, rect, coding.State.Chosen, firstStretch, FWaiting[k].Delay);
    } else if (coding.Frames.empty()) {  // nothing to show: the frame before stays on screen longer
      coding.LeadDelay = std::min(coding.LeadDelay + FWaiting[k].Delay, 0xFFFF);
    } else if (TGIFGraphicControlExtension* control = coding.Frames.back()->GraphicControlExtension()) {
      control->SetDelay(std::min(control->Delay() + FWaiting[k].Delay, 0xFFFF));
    }
    if (done) ++*done;
    if (!stop) ReportProgress(static_cast<int>(number) + 1);
    if ((watch && watch->Stop(k, coding.Bytes)) || (stop && *stop)) break;
  }
}

void TClipGifEncoder::Keep(TCoding& coding, bool firstStretch) {
  if (coding.LeadDelay > 0) {
    TGIFGraphicControlExtension* control = FGif.Images()[FGif.Images().Count() - 1]->GraphicControlExtension();
    if (control) control->SetDelay(std::min(control->Delay() + coding.LeadDelay, 0xFFFF));
  }
  for (auto& frame : coding.Frames) FGif.Add(std::move(frame));
  FShown = std::move(coding.State.Shown);
  FHeldCoded = coding.Held;
  FPicturesWritten += static_cast<int>(FWaiting.size());
  FBytesWritten += coding.Bytes + (firstStretch ? kFileOverhead + kGlobalTable : 0);
  const int level = coding.Step / kStepsPerLevel;
  FLevelUsed = firstStretch ? level : std::min(FLevelUsed, level);
}

void TClipGifEncoder::ReportProgress(int picturesWritten) {
  // The image's progress handler is where the caller may stop the work (by throwing).
  FGif.Progress(psRunning, picturesWritten * 100 / std::max(FPicturesAdded, 1), false, "Writing frames...");
}

bool TClipGifEncoder::MakeFrame(const uint8_t* rgb, const uint8_t* previous, int64_t number, const TClipLevel& level,
                                TNearestColorCache& nearest, TFrameState& state, TFrameRect& rect, int screenWidth,
                                int screenHeight) const {
  const TStretch& stretch = *FStretch;
  const size_t pixels = static_cast<size_t>(screenWidth) * screenHeight;
  const bool firstFrame = state.Shown.empty();
  if (firstFrame) state.Shown.resize(pixels * 3);
  // The first frame covers the screen and needs no transparency.
  const int transparentIndex = firstFrame ? -1 : stretch.TransparentIndex;
  const bool lossy = !stretch.Exact || !level.ExactStaysExact;

  // What each pixel would best become, and whether what is shown may stay.
  std::vector<uint8_t>& best = state.Best;
  std::vector<uint8_t>& mayStay = state.MayStay;
  best.resize(pixels);
  mayStay.assign(pixels, 0);
  int left = screenWidth, right = -1, top = screenHeight, bottom = -1;
  for (int y = 0; y < screenHeight; ++y) {
    int rowLeft = screenWidth, rowRight = -1;
    for (int x = 0; x < screenWidth; ++x) {
      const size_t i = static_cast<size_t>(y) * screenWidth + x;
      const uint8_t* source = rgb + 3 * i;
      best[i] = static_cast<uint8_t>(nearest.Nearest(source[0], source[1], source[2]));
      if (!firstFrame) {
        const uint8_t* shown = &state.Shown[3 * i];
        if (std::memcmp(shown, &stretch.Bytes[3 * best[i]], 3) == 0) {
          mayStay[i] = 1;
          continue;
        }
        if (lossy && transparentIndex >= 0) {
          const TPerceptualPoint wanted = PointOf(source);
          const float slack =
              (PerceptualDistance(wanted, PointOf(previous + 3 * i)) <= kStill ? level.StillSlack : 0.0f) +
              level.StaySlack;
          if (PerceptualDistance(wanted, PointOf(shown)) <=
              PerceptualDistance(wanted, stretch.Points[best[i]]) * (1 + level.RelativeSlack) + slack) {
            mayStay[i] = 1;
            continue;
          }
        }
      }
      if (rowLeft == screenWidth) rowLeft = x;
      rowRight = x;
    }
    if (rowRight < 0) continue;
    left = std::min(left, rowLeft), right = std::max(right, rowRight);
    top = std::min(top, y), bottom = y;
  }
  if (right < 0) return false;

  // Inside the changed rectangle, let the coder pick among the good enough colours.
  const int width = right - left + 1, height = bottom - top + 1;
  TPixelChoices& choices = state.Choices;
  choices.Resize(static_cast<size_t>(width) * height);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const size_t i = static_cast<size_t>(top + y) * screenWidth + left + x;
      const size_t c = static_cast<size_t>(y) * width + x;
      choices.Source[c] = PointOf(rgb + 3 * i);
      choices.Nearest[c] = best[i];
      const float distance = PerceptualDistance(choices.Source[c], stretch.Points[best[i]]);
      choices.Limit[c] = lossy ? distance * (1 + level.RelativeSlack) + level.AbsoluteSlack : distance;
      choices.MayStay[c] = transparentIndex >= 0 && mayStay[i];
    }
  }
  std::vector<uint8_t>& cropped = state.Chosen;
  state.Chooser.SetSearch(SearchesPicture(level, number) ? level.SearchSteps : 0, level.CodeWeight);
  state.Chooser.Choose(choices, stretch.Points, transparentIndex, cropped);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const uint8_t index = cropped[static_cast<size_t>(y) * width + x];
      if (index != transparentIndex)
        std::memcpy(&state.Shown[3 * (static_cast<size_t>(top + y) * screenWidth + left + x)],
                    &stretch.Bytes[3 * index], 3);
    }
  }
  rect = {left, top, width, height, transparentIndex};
  return true;
}

void TClipGifEncoder::AddFrame(TCoding& coding, const TFrameRect& rect, const std::vector<uint8_t>& indices,
                               bool globalTable, int delay) const {
  auto frame = std::make_unique<TGIFSubImage>(&FGif);
  frame->SetBoundsRect(TGIFRect{rect.Left, rect.Top, rect.Left + rect.Width - 1, rect.Top + rect.Height - 1});
  std::memcpy(frame->Data(), indices.data(), static_cast<size_t>(rect.Width) * rect.Height);
  int64_t tableBytes = 0;  // a local table's; the global one counts with the file's header
  if (!globalTable) {
    FillTable(frame->ColorMap(), FStretch->Palette);
    tableBytes = int64_t{3} << frame->ColorMap().BitsPerPixel();
  }
  if (FGif.Empty() && coding.Frames.empty()) {
    auto loop = std::make_unique<TGIFAppExtNSLoop>(frame.get());
    loop->SetLoops(0);
    frame->Extensions().Add(std::move(loop));
  }
  auto control = std::make_unique<TGIFGraphicControlExtension>(frame.get());
  control->SetDelay(std::clamp(delay, 0, 0xFFFF));
  control->SetDisposal(dmNoDisposal);
  if (rect.TransparentIndex >= 0) {
    control->SetTransparent(true);
    control->SetTransparentColorIndex(rect.TransparentIndex);
  }
  frame->Extensions().Add(std::move(control));
  // Held as the bytes the file will have, and beyond kHeldCoded in a file.
  frame->Pack();
  const int64_t coded = frame->PackedBytes();
  if (coding.Held > kHeldCoded) {
    if (!coding.Spill) coding.Spill = std::make_shared<TSpillFile>();
    frame->SpillPacked(coding.Spill);
  } else {
    coding.Held += coded;
  }
  coding.Bytes += coded + kFrameOverhead + tableBytes;
  coding.Frames.push_back(std::move(frame));
}

}  // namespace cw
