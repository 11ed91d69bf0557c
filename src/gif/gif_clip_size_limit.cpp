// The size limit: a sample of the waiting pictures, coded at a few steps, guides
// codings of them all (two at once where there are two cores), which correct it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <exception>
#include <ostream>
#include <streambuf>
#include <system_error>
#include <thread>
#include <utility>

#include "gif/gif_clip_encoder.h"
#include "gif/gif_encoder.h"
#include "gif/gif_parallel.h"
#include "gif/gif_stop.h"
#include "gif/gif_time_smoothing.h"

namespace cw {

namespace {

constexpr int kStepsPerLevel = TClipGifEncoder::kStepsPerLevel;
// A size-limited stretch aims at this share of its target with the sample's size
// (scaled by the codings so far), so that a coding lands within 10 % below it. Two
// codings made at once aim at the target itself and 10 % below it: between them
// they land the sample's usual misjudgement (real files 0.9 to 1.1 times the
// model) either way.
constexpr double kAim = 0.95, kAimHigh = 0.995, kAimLow = 0.9;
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
// Rounds of codings (one, or two at once) guided by the sample, and a few more
// spread between the codings, before the best that fit below 90 % of the target is
// taken (more while none fits). Two at once learn less per coding but take less
// time per round.
struct TRounds {
  int Most, ToLand;
};
constexpr TRounds kOneAtATime{4, 2}, kTwoAtOnce{3, 1};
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

int TableBits(size_t entries) {
  int bits = 1;
  while ((size_t{1} << bits) < entries) ++bits;
  return bits;
}

}  // namespace

void TClipGifEncoder::FitStretch(int64_t target, bool firstStretch) {
  // Every coding narrows the steps between the highest known to fit (fits) and the
  // lowest known not to (over); the sample, scaled by what the codings so far found,
  // picks the next steps in between. A coding stops as soon as it passes the target.
  int fits = 0, over = std::min(FLevel, kClipLevelBest) * kStepsPerLevel + 1;
  TCoding best;  // the best whole coding that fit, set aside while others are tried
  const TRounds limits = ParallelWorkers() > 1 ? kTwoAtOnce : kOneAtATime;
  for (int round = 0;;) {
    // A step known to fit was judged on a part: it is coded whole.
    const std::vector<int> steps = over - fits <= 1
                                       ? std::vector<int>{fits}
                                       : StepsToTry(target, firstStretch, fits, over, best.Step, round >= limits.Most);
    std::vector<TCoding> codings(steps.size());
    std::vector<TWatch> watches;
    for (size_t i = 0; i < steps.size(); ++i) {
      codings[i].Step = steps[i];
      // A coding of a step known to fit is not stopped on a projection.
      watches.push_back({target, &Sampled(steps[i], firstStretch), steps[i] != fits, steps[i] < over - 1});
    }
    WriteAtOnce(codings, watches, firstStretch);
    ++round;

    int64_t smallestBytes = 0;
    for (size_t i = 0; i < codings.size(); ++i) {
      TCoding& coding = codings[i];
      const TWatch& watch = watches[i];
      const bool whole = watch.Coded == FWaiting.size();
      // How far the sample misjudged this step, on the pictures coded.
      const int64_t estimated = watch.Estimates->at(std::max<size_t>(watch.Coded, 1) - 1);
      FRatios[coding.Step] = static_cast<double>(coding.Bytes) / static_cast<double>(std::max<int64_t>(estimated, 1));
      const bool fit = coding.Bytes <= target && (whole || watch.Projected <= static_cast<double>(target));
      if (fit) {
        fits = std::max(fits, coding.Step);
      } else if (coding.Step < over) {
        over = coding.Step;
        if (over == kSmallestStep) smallestBytes = coding.Bytes;
      }
      if (fit && whole && coding.Bytes > best.Bytes) best = std::move(coding);
    }
    if (fits >= over) fits = best.Step < over ? best.Step : 0;  // a projection misjudged it
    if (over == kSmallestStep && best.Step == 0) {              // even the smallest level passes the target
      FUnreachable = true;
      const double wholeClip = static_cast<double>(std::max<int64_t>(FExpectedPictures, FPicturesAdded)) /
                               static_cast<double>(std::max<size_t>(FWaiting.size(), 1));
      const double stretchBytes = std::max(static_cast<double>(smallestBytes), Model(kSmallestStep, firstStretch));
      const int64_t header = firstStretch ? kFileOverhead + kGlobalTable : 0;
      FSmallest = FBytesWritten + static_cast<int64_t>(stretchBytes * std::max(wholeClip, 1.0)) + header;
      return;
    }
    // The best that fit is taken once it lands, once nothing lies between it and a
    // step that does not fit, or once the codings' time is up.
    if (best.Step > 0 &&
        (best.Bytes >= target * 9 / 10 || over - best.Step <= 1 || round >= limits.Most + limits.ToLand)) {
      Keep(best, firstStretch);
      return;
    }
  }
}

std::vector<int> TClipGifEncoder::StepsToTry(int64_t target, bool firstStretch, int fits, int over, int bestStep,
                                             bool lastRounds) {
  const bool two = ParallelWorkers() > 1;
  // Once both ends are known from codings, kept within the middle half between
  // them, so the codings close in even where the sample bends unlike the file.
  const bool bracketed = fits > 0 && over <= FLevel * kStepsPerLevel;
  const int quarter = std::max((over - fits) / 4, 1);
  const auto inside = [&](int step) { return bracketed ? std::clamp(step, fits + quarter, over - quarter) : step; };
  const auto highest = [&](double aim, int below) {
    return inside(HighestModelled(static_cast<double>(target) * aim, firstStretch, fits, below));
  };
  if (lastRounds) {
    if (bestStep > 0) {  // the sample misleads here: spread between the codings
      const int low = std::max(fits, bestStep);
      if (!two || over - low < 3) return {(low + over) / 2};
      return {low + (over - low) * 2 / 3, low + (over - low) / 3};
    }
    if (fits > 0) {  // no more time: the best step known to fit, coded whole, and the sample's guess
      if (!two || over - fits < 2) return {fits};
      return {highest(kAimHigh, over), fits};
    }
    // Nothing fits yet: down at least a third of the way.
    const int third = std::max(1, (over - kSmallestStep) / 3);
    const int step = std::min(ChooseLevel(target, firstStretch, fits, over), over - third);
    if (!two || step - third < kSmallestStep) return {step};
    return {step, step - third};
  }
  if (!two) return {inside(ChooseLevel(target, firstStretch, fits, over))};
  const int high = highest(kAimHigh, over);
  const int low = std::min(highest(kAimLow, high), high - 1);
  if (low <= fits || low < kSmallestStep) return {high};
  return {high, low};
}

void TClipGifEncoder::WriteAtOnce(std::vector<TCoding>& codings, std::vector<TWatch>& watches, bool firstStretch) {
  for (size_t i = 0; i < codings.size(); ++i) Worker(static_cast<int>(i));  // made before any helper starts
  if (codings.size() == 1) {
    WriteStretch(codings[0], firstStretch, FWorkers[0], &watches[0]);
    return;
  }
  std::atomic<bool> stop{false}, finished{false};
  std::atomic<int> helperDone{0};
  std::exception_ptr helperError;
  const TGIFStopQuery* stopQuery = CurrentStopQuery();
  std::thread helper;
  try {
    helper = std::thread([&] {
      const TGIFStopScope stopScope(stopQuery);
      try {
        WriteStretch(codings[1], firstStretch, FWorkers[1], &watches[1], &stop, &helperDone);
      } catch (...) {
        helperError = std::current_exception();
      }
      finished = true;
    });
  } catch (const std::system_error&) {  // no thread to be had: one after the other
    for (size_t i = 0; i < codings.size(); ++i) WriteStretch(codings[i], firstStretch, FWorkers[i], &watches[i]);
    return;
  }
  try {
    WriteStretch(codings[0], firstStretch, FWorkers[0], &watches[0]);
    // The first coding is the higher step: once it lands, the lower one is no use.
    const TWatch& first = watches[0];
    if (codings[0].Step > codings[1].Step && first.Coded == FWaiting.size() && codings[0].Bytes <= first.Target &&
        (codings[0].Bytes >= first.Target * 9 / 10 || !first.MayClimb))
      stop = true;
    // While the helper finishes, the progress goes on, and the caller may still stop.
    while (!finished) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
      ReportProgress(FPicturesWritten + helperDone);
    }
  } catch (...) {
    stop = true;
    helper.join();
    throw;
  }
  helper.join();
  if (helperError) std::rethrow_exception(helperError);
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
  cut(PreviousOf(0, Worker(0)), FSample.data());
  for (size_t k = 0; k < FWaiting.size(); ++k) cut(Rgb(k, Worker(0)), FSample.data() + bytes * (k + 1));
  FSampleShown.clear();
  if (!FShown.empty()) {
    FSampleShown.resize(bytes);
    cut(FShown.data(), FSampleShown.data());
  }
}

std::vector<int64_t> TClipGifEncoder::EstimateStretch(int step, bool firstStretch) {
  const TStretch& stretch = Stretch();
  const TClipLevel level = ClipLevel(static_cast<double>(step) / kStepsPerLevel, stretch.Exact);
  TakeSample();
  const int bits = TableBits(stretch.Palette.size() + (stretch.TransparentIndex >= 0 ? 1 : 0));
  const int maxColor = firstStretch ? 1 << bits : static_cast<int>(stretch.Palette.size()) + 1;
  const int rows = static_cast<int>(FSampleRows.size());
  const size_t bytes = static_cast<size_t>(FWidth) * 3 * rows;  // of a picture's sample
  const size_t pictures = FWaiting.size();
  // Every picture, on the sample's rows, in two halves coded at once (each its own
  // picture): the bytes of each picture's frame, 0 where nothing changes.
  std::vector<int64_t> coded[kWorkers];
  std::vector<uint8_t> changed[kWorkers];
  for (int half = 0; half < kWorkers; ++half) Worker(half);
  ParallelFor(kWorkers, [&](int half) {
    coded[half].assign(pictures, 0);
    changed[half].assign(pictures, 0);
    const int top = rows * half / kWorkers, height = rows * (half + 1) / kWorkers - top;
    if (height == 0) return;
    const size_t offset = static_cast<size_t>(FWidth) * 3 * top, halfBytes = static_cast<size_t>(FWidth) * 3 * height;
    TFrameState state;
    if (!FSampleShown.empty())
      state.Shown.assign(FSampleShown.begin() + static_cast<std::ptrdiff_t>(offset),
                         FSampleShown.begin() + static_cast<std::ptrdiff_t>(offset + halfBytes));
    TFrameRect rect{};
    std::vector<uint8_t> smoothed;
    for (size_t k = 0; k < pictures; ++k) {
      const uint8_t* picture = FSample.data() + bytes * (k + 1) + offset;
      const uint8_t* rgb = picture;
      if (level.SmoothReach > 0)
        rgb = SmoothOverTime(picture - bytes, picture, k + 1 < pictures ? picture + bytes : nullptr, halfBytes,
                             level.SmoothReach, smoothed);
      if (MakeFrame(rgb, picture - bytes, FPicturesWritten + static_cast<int64_t>(k), level, *FWorkers[half].Nearest,
                    state, rect, FWidth, height)) {
        TByteCounter counter;
        std::ostream stream(&counter);
        CreateEncoder(gcLZW)->Compress(stream, bits, maxColor, state.Chosen.data(), false, rect.Height, rect.Width);
        coded[half][k] = counter.Count;
        changed[half][k] = 1;
      }
    }
  });
  // The coded bytes grow with the rows.
  const double scale = static_cast<double>(FHeight) / rows;
  const int64_t perFrame = kFrameOverhead + (firstStretch ? 0 : int64_t{3} << bits);
  std::vector<int64_t> sums(pictures);
  int64_t all = 0, frames = 0;
  for (size_t k = 0; k < pictures; ++k) {
    all += coded[0][k] + coded[1][k];
    frames += changed[0][k] || changed[1][k] ? 1 : 0;
    sums[k] = static_cast<int64_t>(static_cast<double>(all) * scale) + frames * perFrame;
  }
  return sums;
}

const std::vector<int64_t>& TClipGifEncoder::Sampled(int step, bool firstStretch) {
  if (const auto known = FEstimates.find(step); known != FEstimates.end()) return known->second;
  const auto above = FEstimates.upper_bound(step);
  if (above != FEstimates.begin() && above != FEstimates.end() &&
      above->first - std::prev(above)->first <= kNearSteps && above->first <= kBlendStart) {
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

}  // namespace cw
