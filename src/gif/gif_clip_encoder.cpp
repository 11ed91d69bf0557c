#include "gif/gif_clip_encoder.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <streambuf>
#include <utility>

#include "gif/gif_clip_match.h"
#include "gif/gif_clip_palette.h"
#include "gif/gif_encoder.h"
#include "gif/gif_extensions.h"
#include "gif/gif_lzw_choice.h"
#include "gif/gif_time_smoothing.h"

namespace cw {

namespace {

// Where the picture itself did not move since the picture before (less than kStill
// apart: decoder flicker), what is shown may stay within the level's StillSlack more.
// Slowly moving gradients need the LZW choice tight, flickering screens the stay rule.
constexpr float kStill = 0.3f;

// Bytes of a frame besides its coded data: image descriptor and graphic control block.
constexpr int64_t kFrameOverhead = 10 + 8;
// Header, logical screen, loop extension and trailer, without the colour table.
constexpr int64_t kFileOverhead = 6 + 7 + 19 + 1;
constexpr int64_t kGlobalTable = 3 * 256;  // at most

// A size-limited stretch aims at this share of its target with the sample's size
// (scaled by the codings so far), so that a coding lands within 10 % below it.
constexpr double kAim = 0.95;
// A trial of a level makes every picture's frame on a sample of its rows: bands of
// kBandRows rows, one in kSampleShare rows; pictures of at most kWholeBelow pixels
// are tried whole.
constexpr int kBandRows = 2, kSampleShare = 12;
constexpr int64_t kWholeBelow = 64 * 1024;
constexpr int kMostTrials = 5;
// A coding is judged once the pictures written and the sample's bytes of them pass
// this share of the stretch's: it stops when the bytes written, scaled by the sample, foresee
// a whole beyond these shares of the target.
constexpr double kJudgeShare = 0.4, kProjectedOver = 1.2, kProjectedUnder = 0.6;
// Codings of a stretch before the best one found so far is taken (more while none
// fits, and a few more while the best is below 90 % of the target).
constexpr int kMostWrites = 4, kWritesToLand = 2;
// A size limit chooses among quarter levels: near the smallest file, and on pictures
// that change little, one whole level can halve the file.
constexpr int kStepsPerLevel = 4;
constexpr int kSmallestStep = kClipLevelSmallest * kStepsPerLevel;
// Between steps coded on the sample at most kNearSteps apart, the sizes are
// interpolated on their logarithm; not above kBlendStart, where the share of searched
// pictures grows and the size jumps.
constexpr int kNearSteps = 6 * kStepsPerLevel;
constexpr int kBlendStart = (kClipLevelBest - 1) * kStepsPerLevel;
// The sample codes pictures cut into bands, which loses what rows share: measured on
// the four benchmark clips, the real file is 0.45 to 1.07 times the sample's size,
// mostly 0.75 to 0.9. Until a real coding says better, the sample is scaled by this.
constexpr double kSampleBias = 0.82;

TPerceptualPoint PointOf(const uint8_t* rgb) { return PerceptualPoint(rgb[0], rgb[1], rgb[2]); }

// Counts bytes instead of keeping them.
class TByteCounter : public std::streambuf {
 public:
  int64_t Count = 0;

 protected:
  int_type overflow(int_type c) override {
    if (c != traits_type::eof()) ++Count;
    return traits_type::not_eof(c);
  }
  std::streamsize xsputn(const char*, std::streamsize n) override {
    Count += n;
    return n;
  }
};

// A frame's or the file's colour table: the palette, and the transparent entry after it.
void FillTable(TGIFColorMap& colours, const std::vector<TColor>& palette) {
  for (TColor c : palette) colours.Add(c);
  if (palette.size() < 256) colours.Add(0);
}

int TableBits(size_t entries) {
  int bits = 1;
  while ((size_t{1} << bits) < entries) ++bits;
  return bits;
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
                        : BuildClipPalette(FHistogram, 255, [this] { ReportProgress(); });
  stretch.TransparentIndex = stretch.Palette.size() < 256 ? static_cast<int>(stretch.Palette.size()) : -1;
  for (TColor c : stretch.Palette) {
    stretch.Points.push_back(PerceptualPoint(ColorRed(c), ColorGreen(c), ColorBlue(c)));
    stretch.Bytes.insert(stretch.Bytes.end(), {ColorRed(c), ColorGreen(c), ColorBlue(c)});
  }
  stretch.Exact = FHistogram.HasExactColors();
  stretch.Nearest = std::make_unique<TNearestColorCache>(stretch.Palette);
  return stretch;
}

const uint8_t* TClipGifEncoder::PreviousOf(size_t k) {
  // The first picture of all has none before it (and its frame needs none).
  return k > 0 ? Rgb(k - 1) : FPrevious.empty() ? Rgb(k) : FPrevious.data();
}

void TClipGifEncoder::CloseStretch() {
  const bool firstStretch = FPicturesWritten == 0;
  const size_t count = FWaiting.size();
  if (FMaxSize > 0) {
    // This stretch's share of what is left of the limit, by its pictures.
    const int64_t remaining = std::max<int64_t>(FExpectedPictures - FPicturesWritten, static_cast<int64_t>(count));
    const int64_t header = firstStretch ? kFileOverhead + kGlobalTable : 0;
    const double share = static_cast<double>(count) / static_cast<double>(remaining);
    FitStretch(static_cast<int64_t>(static_cast<double>(FMaxSize - FBytesWritten - header) * share), firstStretch);
  } else {
    FBytesWritten +=
        WriteStretch(FLevel * kStepsPerLevel, firstStretch) + (firstStretch ? kFileOverhead + kGlobalTable : 0);
    FLevelUsed = FLevel;
  }
  const size_t pictureBytes = static_cast<size_t>(FWidth) * FHeight * 3;
  const uint8_t* last = Rgb(count - 1);
  FPrevious.assign(last, last + pictureBytes);
  FWaiting.clear();
  FStore.Clear();
  FStretch.reset();
  FSample.clear();
  FEstimates.clear();
  FRatios.clear();
  FHistogram = TClipHistogram();
}

void TClipGifEncoder::FitStretch(int64_t target, bool firstStretch) {
  // What a coding changes, so that a coding that missed can be undone.
  const int imagesBefore = FGif.Images().Count();
  const std::vector<uint8_t> shownBefore = FState.Shown;
  const int picturesBefore = FPicturesWritten;
  TGIFGraphicControlExtension* lastControl =
      imagesBefore > 0 ? FGif.Images()[imagesBefore - 1]->GraphicControlExtension() : nullptr;
  const int lastDelay = lastControl ? lastControl->Delay() : 0;
  const auto undo = [&] {
    while (FGif.Images().Count() > imagesBefore) FGif.Images().Delete(FGif.Images().Count() - 1);
    if (firstStretch) FGif.GlobalColorMap().Clear();
    if (lastControl) lastControl->SetDelay(lastDelay);
    FState.Shown = shownBefore;
    FPicturesWritten = picturesBefore;
  };
  // The best whole coding that fit, set aside while others are tried.
  struct TCoding {
    int Step = 0;  // none
    int64_t Bytes = 0;
    std::vector<std::unique_ptr<TGIFSubImage>> Frames;
    std::vector<uint8_t> Shown;
    int LastDelay = 0;
  } best;
  const auto setAside = [&](int step, int64_t bytes) {
    best.Step = step, best.Bytes = bytes;
    best.Frames.clear();
    while (FGif.Images().Count() > imagesBefore) best.Frames.push_back(FGif.Images().Remove(imagesBefore));
    best.Shown = FState.Shown;
    best.LastDelay = lastControl ? lastControl->Delay() : 0;
    undo();
  };
  const int64_t header = firstStretch ? kFileOverhead + kGlobalTable : 0;
  const auto keep = [&](int step, int64_t bytes) {
    FBytesWritten += bytes + header;
    const int level = step / kStepsPerLevel;
    FLevelUsed = firstStretch ? level : std::min(FLevelUsed, level);
  };
  const auto keepSetAside = [&] {
    undo();
    for (auto& frame : best.Frames) FGif.Add(std::move(frame));
    if (firstStretch) FillTable(static_cast<TGIFColorMap&>(FGif.GlobalColorMap()), Stretch().Palette);
    if (lastControl) lastControl->SetDelay(best.LastDelay);
    FState.Shown = std::move(best.Shown);
    FPicturesWritten = picturesBefore + static_cast<int>(FWaiting.size());
    keep(best.Step, best.Bytes);
  };

  // Every coding narrows the steps between the highest known to fit (fits) and the
  // lowest known not to (over); the sample, scaled by what the codings so far found,
  // picks the next step in between. A coding stops as soon as it passes the target.
  int fits = 0, over = std::min(FLevel, kClipLevelBest) * kStepsPerLevel + 1;
  int step = ChooseLevel(target, firstStretch, fits, over);
  bool judge = true;  // a coding of a step known to fit is not stopped on a projection
  for (int write = 1;; ++write) {
    TWatch watch{target, &Sampled(step, firstStretch), judge, step < over - 1};
    const int64_t bytes = WriteStretch(step, firstStretch, &watch);
    const bool whole = watch.Coded == FWaiting.size();
    if (whole && bytes <= target && (bytes >= target * 9 / 10 || step == over - 1)) {
      keep(step, bytes);
      return;
    }
    // How far the sample misjudged this step, on the pictures coded.
    const int64_t estimated = watch.Estimates->at(watch.Coded - 1);
    FRatios[step] = static_cast<double>(bytes) / static_cast<double>(std::max<int64_t>(estimated, 1));
    const bool fit = bytes <= target && (whole || watch.Projected <= static_cast<double>(target));
    if (fit) {
      fits = step;
    } else {
      over = step;
      if (fits >= over) fits = 0;  // a projection misjudged it
    }
    if (over == kSmallestStep) {  // even the smallest level passes the target
      undo();
      FUnreachable = true;
      const double wholeClip = static_cast<double>(std::max<int64_t>(FExpectedPictures, FPicturesAdded)) /
                               static_cast<double>(std::max<size_t>(FWaiting.size(), 1));
      const double stretchBytes = std::max(static_cast<double>(bytes), Model(step, firstStretch));
      FSmallest = FBytesWritten + static_cast<int64_t>(stretchBytes * std::max(wholeClip, 1.0)) + header;
      return;
    }
    if (fit && whole && bytes > best.Bytes) setAside(step, bytes);
    else undo();
    // A best coding below 90 % of the target gets a few more codings to land.
    const int most = best.Bytes >= target * 9 / 10 ? kMostWrites : kMostWrites + kWritesToLand;
    if (best.Step > 0 && (over - best.Step <= 1 || write >= most)) {
      keepSetAside();  // nothing better to find, or no time to
      return;
    }
    if (over - fits <= 1) {  // the best step known to fit was judged on a part: coded whole
      step = fits;
      judge = false;
      continue;
    }
    step = ChooseLevel(target, firstStretch, fits, over);
    // Once both ends are known from codings, kept within the middle half between
    // them, so the codings close in even where the sample bends unlike the file.
    if (fits > 0 && over <= FLevel * kStepsPerLevel) {
      const int quarter = std::max((over - fits) / 4, 1);
      step = std::clamp(step, fits + quarter, over - quarter);
    }
    judge = true;
    if (write >= kMostWrites) {
      if (best.Step > 0) {  // the sample misleads here: halfway between the codings
        step = (std::max(fits, best.Step) + over) / 2;
      } else if (fits > 0) {  // no more time: the best step known to fit, coded whole
        step = fits;
        judge = false;
      } else {  // nothing fits yet: down at least a third of the way
        step = std::min(step, over - std::max(1, (over - kSmallestStep) / 3));
      }
    }
  }
}

int64_t TClipGifEncoder::WriteStretch(int step, bool firstStretch, TWatch* watch) {
  TStretch& stretch = Stretch();
  const TClipLevel level = ClipLevel(static_cast<double>(step) / kStepsPerLevel, stretch.Exact);
  int64_t bytes = 0;
  TFrameRect rect{};
  for (size_t k = 0; k < FWaiting.size(); ++k) {
    const uint8_t* previous = PreviousOf(k);
    const uint8_t* rgb = Rgb(k);
    if (level.SmoothReach > 0)
      rgb = SmoothOverTime(previous, rgb, k + 1 < FWaiting.size() ? Rgb(k + 1) : nullptr,
                           static_cast<size_t>(FWidth) * FHeight * 3, level.SmoothReach, FSmoothed);
    if (MakeFrame(rgb, previous, FPicturesWritten, stretch, level, FState, rect, FWidth, FHeight)) {
      bytes += AddFrame(rect, FState.Chosen, stretch.Palette, firstStretch, FWaiting[k].Delay);
    } else {  // nothing to show: the previous frame stays on screen longer
      TGIFSubImage* last = FGif.Images()[FGif.Images().Count() - 1];
      if (TGIFGraphicControlExtension* control = last->GraphicControlExtension())
        control->SetDelay(std::min(control->Delay() + FWaiting[k].Delay, 0xFFFF));
    }
    ++FPicturesWritten;
    ReportProgress();
    if (watch && watch->Stop(k, bytes)) break;
  }
  return bytes;
}

void TClipGifEncoder::TakeSample() {
  if (!FSample.empty()) return;
  // Bands of kBandRows rows, one in kSampleShare of the picture's rows, spread over
  // it (all rows of a small picture), stacked into one short picture.
  const int bands = std::clamp(FHeight / (kBandRows * kSampleShare), 1, std::max(FHeight / kBandRows, 1));
  FSampleRows.clear();
  for (int b = 0; b < bands; ++b) {
    const int top = static_cast<int>(static_cast<int64_t>(FHeight) * (2 * b + 1) / (2 * bands)) - kBandRows / 2;
    for (int y = std::max(top, 0); y < std::min(top + kBandRows, FHeight); ++y)
      if (FSampleRows.empty() || y > FSampleRows.back()) FSampleRows.push_back(y);
  }
  if (static_cast<int64_t>(FWidth) * FHeight <= kWholeBelow) {
    FSampleRows.resize(FHeight);
    for (int y = 0; y < FHeight; ++y) FSampleRows[y] = y;
  }
  const size_t row = static_cast<size_t>(FWidth) * 3;
  const auto cut = [&](const uint8_t* rgb, uint8_t* out) {
    for (int y : FSampleRows) out = std::copy(rgb + row * y, rgb + row * (y + 1), out);
  };
  const size_t bytes = row * FSampleRows.size();
  FSample.resize(bytes * (FWaiting.size() + 1));
  // Slot 0: what the picture before the first was (the first picture itself when none).
  cut(PreviousOf(0), FSample.data());
  for (size_t k = 0; k < FWaiting.size(); ++k) cut(Rgb(k), FSample.data() + bytes * (k + 1));
  FSampleShown.clear();
  if (!FState.Shown.empty()) {
    FSampleShown.resize(bytes);
    cut(FState.Shown.data(), FSampleShown.data());
  }
}

std::vector<int64_t> TClipGifEncoder::EstimateStretch(int step, bool firstStretch) {
  TStretch& stretch = Stretch();
  const TClipLevel level = ClipLevel(static_cast<double>(step) / kStepsPerLevel, stretch.Exact);
  TakeSample();
  const int bits = TableBits(stretch.Palette.size() + (stretch.TransparentIndex >= 0 ? 1 : 0));
  const int maxColor = firstStretch ? 1 << bits : static_cast<int>(stretch.Palette.size()) + 1;
  const int rows = static_cast<int>(FSampleRows.size());
  const size_t bytes = static_cast<size_t>(FWidth) * 3 * rows;
  const double scale = static_cast<double>(FHeight) / rows;
  const int64_t perFrame = kFrameOverhead + (firstStretch ? 0 : int64_t{3} << bits);
  // Every picture, on the sample's rows: the coded bytes grow with the rows.
  TFrameState state;
  state.Shown = FSampleShown;
  TFrameRect rect{};
  std::vector<int64_t> sums(FWaiting.size());
  int64_t coded = 0, frames = 0;
  std::vector<uint8_t> smoothed;
  for (size_t k = 0; k < FWaiting.size(); ++k) {
    const uint8_t* rgb = FSample.data() + bytes * (k + 1);
    if (level.SmoothReach > 0)
      rgb = SmoothOverTime(rgb - bytes, rgb, k + 1 < FWaiting.size() ? rgb + bytes : nullptr, bytes, level.SmoothReach,
                           smoothed);
    if (MakeFrame(rgb, FSample.data() + bytes * k, FPicturesWritten + static_cast<int64_t>(k), stretch, level, state,
                  rect, FWidth, rows)) {
      TByteCounter counter;
      std::ostream stream(&counter);
      CreateEncoder(gcLZW)->Compress(stream, bits, maxColor, state.Chosen.data(), false, rect.Height, rect.Width);
      coded += counter.Count;
      ++frames;
    }
    sums[k] = static_cast<int64_t>(static_cast<double>(coded) * scale) + frames * perFrame;
  }
  return sums;
}

const std::vector<int64_t>& TClipGifEncoder::Sampled(int step, bool firstStretch) {
  if (const auto known = FEstimates.find(step); known != FEstimates.end()) return known->second;
  const auto above = FEstimates.upper_bound(step);
  if (above != FEstimates.begin() && above != FEstimates.end() && above->first - std::prev(above)->first <= kNearSteps &&
      above->first <= kBlendStart) {
    const auto below = std::prev(above);
    const double share = static_cast<double>(step - below->first) / (above->first - below->first);
    std::vector<int64_t> sums(below->second.size());
    for (size_t k = 0; k < sums.size(); ++k) {
      const double low = std::log(std::max<double>(static_cast<double>(below->second[k]), 1));
      const double high = std::log(std::max<double>(static_cast<double>(above->second[k]), 1));
      sums[k] = std::llround(std::exp(low * (1 - share) + high * share));
    }
    return FEstimates.emplace(step, std::move(sums)).first->second;
  }
  return FEstimates.emplace(step, EstimateStretch(step, firstStretch)).first->second;
}

double TClipGifEncoder::Model(int step, bool firstStretch) {
  const auto estimate = static_cast<double>(Sampled(step, firstStretch).back());
  if (FRatios.empty()) return estimate * kSampleBias;
  // The ratio of the nearest codings, in between them on its logarithm.
  const auto above = FRatios.lower_bound(step);
  if (above == FRatios.begin()) return estimate * above->second;
  const auto below = std::prev(above);
  if (above == FRatios.end()) return estimate * below->second;
  const double at = static_cast<double>(step - below->first) / (above->first - below->first);
  return estimate * std::exp(std::log(below->second) * (1 - at) + std::log(above->second) * at);
}

int TClipGifEncoder::ChooseLevel(int64_t target, bool firstStretch, int fits, int over) {
  const int chosen = HighestModelled(static_cast<double>(target) * kAim, firstStretch, fits, over);
  // Where the size jumps past the aim from one step to the next, the step past it
  // may still fit the target itself.
  if (Model(chosen, firstStretch) < static_cast<double>(target) * 0.9)
    return std::max(chosen, HighestModelled(static_cast<double>(target), firstStretch, fits, over));
  return chosen;
}

int TClipGifEncoder::HighestModelled(double aim, bool firstStretch, int fits, int over) {
  int high = over - 1;
  double highBytes = Model(high, firstStretch);
  int low = std::max(fits, kSmallestStep);
  if (highBytes <= aim || low >= high) return high;
  double lowBytes = Model(low, firstStretch);
  if (lowBytes > aim) return fits > 0 ? low + 1 : low;
  // Between a level that fits (low) and one that does not (high): the sizes fall
  // about exponentially with the level, so the next guess interpolates the
  // logarithm, kept off the ends so the bracket always narrows.
  // The sample says where to look, not more: once the steps are near, the sizes in
  // between are interpolated rather than coded on it.
  const auto near = [&] { return high - low <= (high <= kBlendStart ? kNearSteps : kStepsPerLevel); };
  for (int trial = 0; trial < kMostTrials && !near(); ++trial) {
    const double want = std::log(aim);
    const double bottom = std::log(std::max(lowBytes, 1.0)), top = std::log(std::max(highBytes, 1.0));
    const double at = top > bottom ? (want - bottom) / (top - bottom) : 0.5;
    // Kept within the middle half of the bracket, so it narrows however the sizes bend.
    const int quarter = (high - low) / 4;
    const int guess = std::clamp(low + static_cast<int>(std::lround(at * (high - low))), low + std::max(quarter, 1),
                                 high - std::max(quarter, 1));
    const double bytes = Model(guess, firstStretch);
    if (bytes <= aim) low = guess, lowBytes = bytes;
    else high = guess, highBytes = bytes;
  }
  while (high <= kBlendStart && near() && high - low > 1) {
    const int middle = (low + high) / 2;
    if (Model(middle, firstStretch) <= aim) low = middle;
    else high = middle;
  }
  return std::max(low, fits + 1);
}

bool TClipGifEncoder::TWatch::Stop(size_t k, int64_t bytes) {
  Coded = k + 1;
  if (k == 0) First = bytes;
  if (bytes > Target) return true;
  // Judged once, on the sample's share of the pictures written so far; the first
  // frame (often the whole screen) apart, as it misjudges the rest.
  const auto first = static_cast<double>(Estimates->front()), all = static_cast<double>(Estimates->back()) - first;
  const double before = static_cast<double>((*Estimates)[k]) - first;
  if (!Judge || k == 0 || Projected > 0 || before < all * kJudgeShare ||
      static_cast<double>(Coded) < static_cast<double>(Estimates->size()) * kJudgeShare || Coded == Estimates->size())
    return false;
  Projected = static_cast<double>(First) + static_cast<double>(bytes - First) * all / std::max(before, 1.0);
  return Projected > static_cast<double>(Target) * kProjectedOver ||
         (MayClimb && Projected < static_cast<double>(Target) * kProjectedUnder);
}

void TClipGifEncoder::ReportProgress() {
  // The image's progress handler is where the caller may stop the work (by throwing).
  FGif.Progress(psRunning, FPicturesWritten * 100 / std::max(FPicturesAdded, 1), false, "Writing frames...");
}

bool TClipGifEncoder::MakeFrame(const uint8_t* rgb, const uint8_t* previous, int64_t number, TStretch& stretch,
                                const TClipLevel& level, TFrameState& state, TFrameRect& rect, int screenWidth,
                                int screenHeight) const {
  const size_t pixels = static_cast<size_t>(screenWidth) * screenHeight;
  const bool firstFrame = state.Shown.empty();
  if (firstFrame) state.Shown.resize(pixels * 3);
  // The first frame covers the screen and needs no transparency.
  const int transparentIndex = firstFrame ? -1 : stretch.TransparentIndex;
  const bool lossy = !stretch.Exact || !level.ExactStaysExact;
  TNearestColorCache& nearest = *stretch.Nearest;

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

int64_t TClipGifEncoder::AddFrame(const TFrameRect& rect, const std::vector<uint8_t>& indices,
                                  const std::vector<TColor>& palette, bool globalTable, int delay) {
  if (FGif.Empty() && FGif.Width() == 0) {
    FGif.SetWidth(FWidth);
    FGif.SetHeight(FHeight);
  }
  auto frame = std::make_unique<TGIFSubImage>(&FGif);
  frame->SetBoundsRect(TGIFRect{rect.Left, rect.Top, rect.Left + rect.Width - 1, rect.Top + rect.Height - 1});
  std::memcpy(frame->Data(), indices.data(), static_cast<size_t>(rect.Width) * rect.Height);
  TGIFColorMap& colours = globalTable ? static_cast<TGIFColorMap&>(FGif.GlobalColorMap()) : frame->ColorMap();
  int64_t tableBytes = 0;  // a local table's; the global one counts with the file's header
  if (colours.Count() == 0) {
    FillTable(colours, palette);
    if (!globalTable) tableBytes = int64_t{3} << colours.BitsPerPixel();
  }
  const bool first = FGif.Empty();
  TGIFSubImage* added = FGif.Images()[FGif.Add(std::move(frame))];
  if (first) {
    auto loop = std::make_unique<TGIFAppExtNSLoop>(added);
    loop->SetLoops(0);
    added->Extensions().Add(std::move(loop));
  }
  auto control = std::make_unique<TGIFGraphicControlExtension>(added);
  control->SetDelay(std::clamp(delay, 0, 0xFFFF));
  control->SetDisposal(dmNoDisposal);
  if (rect.TransparentIndex >= 0) {
    control->SetTransparent(true);
    control->SetTransparentColorIndex(rect.TransparentIndex);
  }
  added->Extensions().Add(std::move(control));
  // Held as the bytes the file will have, and beyond kHeldCoded in a file.
  added->Pack();
  const int64_t coded = added->PackedBytes();
  if (FHeldCoded > kHeldCoded) {
    if (!FSpill) FSpill = std::make_shared<TSpillFile>();
    added->SpillPacked(FSpill);
  } else {
    FHeldCoded += coded;
  }
  return coded + kFrameOverhead + tableBytes;
}

}  // namespace cw
