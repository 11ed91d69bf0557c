#include "convert/size_estimate.h"

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <utility>

#include "common/number_text.h"
#include "convert/after_key_pictures.h"
#include "convert/conversion_run.h"
#include "convert/gif_byte_layout.h"
#include "convert/reach_budget.h"
#include "player/video_loader.h"

namespace cw {

namespace fs = std::filesystem;

namespace {

// An animated GIF is sampled in this many stretches of this many pictures; stills
// in this many single pictures. Up to the extra pictures more, the whole range is
// made. Five stretches rather than three: a clip that repeats itself (a pan that
// starts over at each cut) is otherwise seen at one phase only.
constexpr int32_t kAnimationWindows = 5;
// "High Quality, Small File" makes a palette for each stretch, which costs a
// detailed clip about 0.3 s of processor a stretch: three spread stretches (and
// those after key pictures). The photo pan's estimate moved from +9.4 to +7.0 %,
// the gradients' from +13.3 to +9.4 %.
constexpr int32_t kSharedPaletteWindows = 3;
constexpr int32_t kAnimationWindowPictures = 4;
constexpr int32_t kStillWindows = 6;
// PNG's compression costs up to 0.25 s a picture (smooth gradients): three
// pictures; on the benchmark clips within 3 % as with six.
constexpr int32_t kPngWindows = 3;
constexpr int32_t kWholeRangeExtra = 5;
// Pictures between a key picture's decoding time and its showing time allowed for.
constexpr int64_t kKeyPictureMargin = 4;
// How long after a key picture a stretch starts at the earliest (µs): right after
// one, an encoder still sharpens still parts picture by picture, so the GIF's
// pictures change more than they do further on (+73 % on the screen clip).
constexpr int64_t kAfterKeyPicture = 500000;
// Those pictures are sampled apart, in this many stretches of at most this many
// pictures each (and the picture before), and counted apart.
constexpr int32_t kAfterKeyStretches = 2;
constexpr int32_t kAfterKeyPicturesMost = 5;
// The decoding work (TDecodingCost) that reaching the stretches may take beyond
// decoding the stretches themselves. Spread evenly over a range with few key
// pictures, the stretches cost the decoding of nearly the whole range.
constexpr double kReachBudget = 0.5;
// The encoder route (FFmpeg's palette for every picture) costs up to 0.2 s of
// processor a picture on a detailed picture, more than the rest of an estimate:
// it is sampled in pairs (a picture and the change to the next), and after the
// first pair only as many pictures more as make this many bytes of GIF, and
// at most this many pictures in all. Its
// pictures vary little in size, each having a palette of its own.
constexpr int32_t kRouteWindowPictures = 2;
constexpr int64_t kRouteSampleBytes = 400000;
constexpr int64_t kRouteSamplePicturesMost = 8;

// A run's host that shows nothing, keeps the last message as the reason, and
// turns the stop query into the run's Cancel.
class TEstimateHost : public TRunHost {
 public:
  TEstimateHost(TRunFlags& flags, PlayerState& state, const TEstimateStop& stop)
      : FFlags(flags), FState(state), FStop(stop) {}

  // A stop ends the run and the seek (which answers to Esc) alike.
  void Pump() override {
    if (Stopped()) FFlags.CancelRequested = FState.EscapeHeld = true;
  }
  bool FinalWriteInterrupted() override { return Stopped(); }
  void ShowMessage(const std::string& text) override { Message = text; }
  bool AskYesNo(const std::string&, const std::string&) override { return false; }
  int TrackWidth() const override { return 0; }
  void SetProgress(double, const std::string&) override {}
  void ShowProgressLabel(bool) override {}
  void OpenResult(const std::string&, bool) override {}

  bool Stopped() const { return FStop && FStop(); }

  std::string Message;

 private:
  TRunFlags& FFlags;
  PlayerState& FState;
  const TEstimateStop& FStop;
};

// A folder of its own under the system's temporary folder, removed with its contents.
class TScratchFolder {
 public:
  TScratchFolder() {
    static std::atomic<int> counter{0};
    std::error_code error;
    const fs::path base = fs::temp_directory_path(error);
    for (int attempt = 0; attempt < 100 && FPath.empty(); ++attempt) {
      const fs::path candidate =
          base / ("clipweaver-estimate-" + std::to_string(getpid()) + "-" + std::to_string(counter.fetch_add(1)));
      if (fs::create_directory(candidate, error)) FPath = candidate;
    }
  }
  ~TScratchFolder() {
    std::error_code ignored;
    if (!FPath.empty()) fs::remove_all(FPath, ignored);
  }
  TScratchFolder(const TScratchFolder&) = delete;
  TScratchFolder& operator=(const TScratchFolder&) = delete;

  const fs::path& Path() const { return FPath; }

 private:
  fs::path FPath;
};

std::string ReadFile(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The results a sample run left in `folder` (temporary files start with a dot).
std::vector<fs::path> ResultFiles(const fs::path& folder) {
  std::vector<fs::path> files;
  std::error_code ignored;
  for (const auto& entry : fs::directory_iterator(folder, ignored))
    if (entry.is_regular_file(ignored) && entry.path().filename().string().front() != '.')
      files.push_back(entry.path());
  return files;
}

// What the sample runs measured, summed.
struct TSampleSums {
  bool Any = false;
  int64_t Fixed = 0;             // the first stretch's bytes outside its pictures (animation)
  int64_t FirstPicture = 0;      // the first stretch's first picture (animation)
  int64_t LaterBytes = 0;        // the bytes of every picture but a stretch's first
  int64_t LaterPictures = 0;     // how many pictures those are
  int64_t AfterKeyBytes = 0;     // the part of those right after a key picture
  int64_t AfterKeyPictures = 0;  // and how many pictures that is
  int64_t FirstBytes = 0;        // every stretch's first picture, for stretches of one
  int64_t Firsts = 0;
  int32_t Made = 0;  // pictures made in all
};

// Adds the animated GIF that `stretch` produced.
bool AddAnimation(TSampleSums& sums, const fs::path& file, const TSampleWindow& stretch,
                  const TAfterKeyPictures& afterKey) {
  const std::optional<TGifByteLayout> layout = GifByteLayout(ReadFile(file));
  if (!layout || layout->Pictures.empty()) return false;
  const int32_t asked = stretch.Count;
  int64_t later = 0;
  for (size_t i = 1; i < layout->Pictures.size(); ++i) later += layout->Pictures[i];
  const int64_t afterKeyCount = afterKey.CountIn(stretch.First + 1, stretch.First + asked);
  if (static_cast<int32_t>(layout->Pictures.size()) == asked) {
    for (int32_t i = 1; i < asked; ++i)
      if (afterKey.Holds(stretch.First + i)) sums.AfterKeyBytes += layout->Pictures[static_cast<size_t>(i)];
    sums.AfterKeyPictures += afterKeyCount;
  } else if (afterKeyCount > 0) {
    // Pictures were merged: which bytes are whose is not known, the share is.
    sums.AfterKeyBytes += later * afterKeyCount / (asked - 1);
    sums.AfterKeyPictures += afterKeyCount;
  }
  if (!sums.Any) {
    sums.Fixed = layout->Fixed;
    sums.FirstPicture = layout->Pictures.front();
  }
  sums.FirstBytes += layout->Pictures.front();
  ++sums.Firsts;
  // Pictures the optimiser merged into the one before still count as pictures.
  sums.LaterBytes += later;
  sums.LaterPictures += std::max(asked - 1, 0);
  sums.Any = true;
  return true;
}

int64_t Scaled(int64_t bytes, int64_t part, int64_t whole) {
  return part > 0 ? std::llround(static_cast<double>(bytes) / static_cast<double>(part) * static_cast<double>(whole))
                  : 0;
}

// The bytes of the range's pictures after its first: those right after a key
// picture and the others each by their own mean, where both were sampled.
int64_t LaterBytes(const TSampleSums& sums, int32_t pictures, const TAfterKeyPictures& afterKey) {
  const int64_t later = pictures - 1;
  const int64_t afterKeyCount = afterKey.CountIn(1, pictures);
  const int64_t othersSampled = sums.LaterPictures - sums.AfterKeyPictures;
  if (afterKeyCount == 0 || sums.AfterKeyPictures <= 0 || othersSampled <= 0)
    return Scaled(sums.LaterBytes, sums.LaterPictures, later);
  const double afterKeyMean = static_cast<double>(sums.AfterKeyBytes) / static_cast<double>(sums.AfterKeyPictures);
  const double othersMean =
      static_cast<double>(sums.LaterBytes - sums.AfterKeyBytes) / static_cast<double>(othersSampled);
  return std::llround(afterKeyMean * static_cast<double>(afterKeyCount) +
                      othersMean * static_cast<double>(later - afterKeyCount));
}

// `plan` with its reach kept within the budget; the stretches of `placed` may
// move, the others (over the pictures around a key picture) may only be left out.
std::vector<TSampleWindow> WithinReachBudget(const std::vector<TSampleWindow>& plan,
                                             const std::vector<TSampleWindow>& placed, const TRangeLayout& range,
                                             const TDecodingCost& cost) {
  std::vector<TPlannedStretch> planned;
  for (const TSampleWindow& window : plan) {
    const bool movable =
        std::any_of(placed.begin(), placed.end(), [&](const TSampleWindow& p) { return p.First == window.First; });
    planned.push_back({window, movable});
  }
  return KeepReachWithinBudget(std::move(planned), range, cost, kReachBudget);
}

// How many stretches sample the result `settings` describe; 0 for the usual number.
int32_t StretchesFor(const ConversionSettings& settings) {
  const TOutputFormat format = settings.EffectiveOutputFormat();
  if (format == ofPng) return kPngWindows;
  if (format == ofAnimatedGif && settings.GifQuality == gqSharedPalette) return kSharedPaletteWindows;
  return 0;
}

// As many of `rest`'s stretches as hold at most `pictures` pictures (one at
// least), spread evenly over it.
std::vector<TSampleWindow> SpreadWithin(const std::vector<TSampleWindow>& rest, int64_t pictures) {
  for (size_t count = rest.size(); count > 1; --count) {
    std::vector<TSampleWindow> picked;
    int64_t held = 0;
    for (size_t i = 0; i < count; ++i) {
      picked.push_back(rest[(rest.size() - 1) * i / (count - 1)]);
      held += picked.back().Count;
    }
    if (held <= pictures) return picked;
  }
  if (rest.empty()) return {};
  return {rest[rest.size() / 2]};
}

}  // namespace

std::vector<TSampleWindow> PlanSampleWindows(int32_t pictures, bool animation, int32_t animationLength,
                                             int32_t stretches) {
  if (pictures <= 0) return {};
  if (pictures <= (animation ? kAnimationWindows * kAnimationWindowPictures : kStillWindows) + kWholeRangeExtra)
    return {{0, pictures}};
  const int32_t windows = stretches > 1 ? stretches : animation ? kAnimationWindows : kStillWindows;
  const int32_t length = animation ? std::max(animationLength, 1) : 1;
  std::vector<TSampleWindow> plan;
  for (int32_t i = 0; i < windows; ++i) {
    const int64_t first = static_cast<int64_t>(pictures - length) * i / (windows - 1);
    plan.push_back({static_cast<int32_t>(first), length});
  }
  return plan;
}

std::vector<TSampleWindow> PlaceAtKeyPictures(std::vector<TSampleWindow> plan, int32_t pictures,
                                              const std::vector<int64_t>& keyTimes, int64_t start, int64_t step,
                                              int64_t margin) {
  if (plan.size() < 2 || step <= 0) return plan;
  const auto count = static_cast<int64_t>(plan.size());
  // The first stretch stays at the range's start: the run begins there too, and
  // its first picture is the file's first.
  for (int64_t i = 1; i < count; ++i) {
    TSampleWindow& window = plan[static_cast<size_t>(i)];
    // The stretch may start anywhere in its share that leaves room for it.
    const int64_t lowest = pictures * i / count;
    const int64_t highest = pictures * (i + 1) / count - window.Count;
    int64_t best = -1;
    for (const int64_t keyTime : keyTimes) {
      const int64_t key = keyTime + margin;
      if (key < start) continue;
      const int64_t first = (key - start + step - 1) / step;  // the first picture at or after it
      if (first < lowest || first > highest) continue;
      if (best < 0 || std::abs(first - window.First) < std::abs(best - window.First)) best = first;
    }
    if (best >= 0) window.First = static_cast<int32_t>(best);
  }
  return plan;
}

TSizeEstimator::TSizeEstimator(std::string libraryFolder) : FLibraryFolder(std::move(libraryFolder)) {}

TSizeEstimator::~TSizeEstimator() { FEncoder.Stop(true); }

bool TSizeEstimator::Open(const std::string& file) {
  if (file == FLoadedFile && FDecoder.FileLoaded()) return true;
  FLoadedFile.clear();
  ConversionSettings scratch;
  const TLoadResult load = LoadVideo(FDecoder, FState, scratch, file, FLibraryFolder);
  if (!load.Loaded()) {
    FLastError = load.Message + (load.Detail.empty() ? "" : " (" + load.Detail + ")");
    return false;
  }
  // The encoder route's samples need the encoder's libraries as well.
  if (!FEncoder.AVLibLoaded() && !FEncoder.LoadAVLib(FLibraryFolder)) {
    FLastError = kLaunchErrorMessage;
    return false;
  }
  FLoadedFile = file;
  return true;
}

std::optional<TSizeEstimate> TSizeEstimator::Estimate(const ConversionSettings& settings, const TEstimateStop& stop) {
  FLastError.clear();
  if (!Open(settings.InputFile)) return std::nullopt;
  const bool animation = settings.EffectiveOutputFormat() == ofAnimatedGif;
  ConversionSettings whole = settings;
  const int32_t pictures = SetWorkRange(FState, whole, settings.StartTime, settings.EndTime);
  const int64_t step = settings.FrameStep();
  // The index of an MP4 gives decoding times: a key picture with pictures that
  // refer back to it is shown a few pictures later.
  const std::vector<int64_t> keyTimes = FDecoder.KeyPictureTimes();
  const int64_t afterKeySpan = std::max(kKeyPictureMargin * FState.FrameDuration, kAfterKeyPicture);
  const bool route = animation && settings.GifQuality == gqWindows256;
  const std::vector<TSampleWindow> placed =
      PlaceAtKeyPictures(PlanSampleWindows(pictures, animation, route ? kRouteWindowPictures : kAnimationWindowPictures,
                                           StretchesFor(settings)),
                         pictures, keyTimes, settings.StartTime, step, afterKeySpan);
  const TAfterKeyPictures afterKey(keyTimes, settings.StartTime, step, pictures, afterKeySpan, kAfterKeyPicturesMost);
  std::vector<TSampleWindow> plan = placed;
  if (animation && plan.size() > 1) plan = afterKey.AddStretches(std::move(plan), kAfterKeyStretches);
  plan = WithinReachBudget(plan, placed, {settings.StartTime, step, keyTimes, afterKeySpan},
                           TDecodingCost(FDecoder.PacketIndex(), FDecoder.CodedPixels()));
  if (plan.empty()) {
    FLastError = kNothingToConvert;
    return std::nullopt;
  }
  const TScratchFolder scratch;
  if (scratch.Path().empty()) {
    FLastError = "no temporary folder to make the samples in";
    return std::nullopt;
  }

  TRunFlags flags;
  FState.EscapeHeld = false;
  TEstimateHost host(flags, FState, stop);
  ConversionSettings samples = settings;
  samples.GifMaxSize = 0;  // the limit is applied to the estimate, not to each sample
  TSampleSums sums;
  // Converts `part` of the plan into `folder` and adds what it made; false when stopped.
  const auto sample = [&](const std::vector<TSampleWindow>& part, const fs::path& folder) {
    const std::vector<TRunReport> reports =
        ConvertStretches(FDecoder, FEncoder, FState, samples, part, folder, host, flags);
    FState.EscapeHeld = false;
    if (host.Stopped() || (!reports.empty() && reports.back().Outcome == roCancelled)) return false;
    for (size_t w = 0; w < reports.size(); ++w) {
      const TRunReport& report = reports[w];
      if (report.Outcome != roFinished || report.Written == 0) {
        FLastError = !host.Message.empty() ? host.Message : report.LastError;
        continue;
      }
      ConversionSettings made = samples;
      made.OutputFolder = StretchFolder(folder, w).string();
      const std::vector<fs::path> files = ResultFiles(made.ResultFolder());
      if (animation) {
        const TSampleWindow stretch{part[w].First, report.OutputFrameCount};
        if (files.size() == 1 && AddAnimation(sums, files.front(), stretch, afterKey)) sums.Made += stretch.Count;
        continue;
      }
      std::error_code ignored;
      for (const fs::path& file : files) {
        sums.FirstBytes += static_cast<int64_t>(fs::file_size(file, ignored));
        ++sums.Firsts;
      }
      sums.Made += static_cast<int32_t>(files.size());
      sums.Any = sums.Any || !files.empty();
    }
    return true;
  };
  if (route && plan.size() > 1) {
    // The first pair tells what a picture costs; the rest of the plan is thinned to the bytes allowed.
    if (!sample({plan.front()}, scratch.Path() / "first")) return std::nullopt;
    const int64_t perPicture =
        sums.Made > 0 ? std::max<int64_t>((sums.FirstBytes + sums.LaterBytes) / sums.Made, 1) : 1;
    const std::vector<TSampleWindow> rest(plan.begin() + 1, plan.end());
    const int64_t allowed = std::min(kRouteSampleBytes / perPicture, kRouteSamplePicturesMost);
    const std::vector<TSampleWindow> more = SpreadWithin(rest, allowed - sums.Made);
    if (!sample(more, scratch.Path() / "more")) return std::nullopt;
  } else if (!sample(plan, scratch.Path())) {
    return std::nullopt;
  }
  if (!sums.Any) {
    if (FLastError.empty()) FLastError = "no sample picture could be made";
    return std::nullopt;
  }

  TSizeEstimate estimate;
  estimate.Pictures = pictures;
  estimate.Sampled = sums.Made;
  estimate.Exact = plan.size() == 1;
  if (!animation) estimate.Bytes = Scaled(sums.FirstBytes, sums.Firsts, pictures);
  else if (estimate.Exact) estimate.Bytes = sums.Fixed + sums.FirstBytes + sums.LaterBytes;
  else if (sums.LaterPictures > 0)
    estimate.Bytes = sums.Fixed + sums.FirstPicture + LaterBytes(sums, pictures, afterKey);
  else estimate.Bytes = sums.Fixed + Scaled(sums.FirstBytes, sums.Firsts, pictures);
  if (animation && settings.GifQuality == gqSharedPalette && settings.GifMaxSize > 0 &&
      estimate.Bytes > settings.GifMaxSize) {
    estimate.Bytes = settings.GifMaxSize;
    estimate.Limited = true;
  }
  return estimate;
}

}  // namespace cw
