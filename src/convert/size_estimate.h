// The size of a run's result, known before the run: a few short stretches of the
// work range are converted for real (the same run, writers and encoder, into a
// scratch folder) and their bytes scaled to the whole range. Animated GIFs are
// sampled in runs of consecutive pictures, since a picture's bytes depend on how
// much it differs from the one before.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "convert/sample_stretches.h"
#include "media/ff_decoder.h"
#include "media/ff_encoder.h"
#include "player/player_state.h"
#include "settings/conversion_settings.h"

namespace cw {

struct TSizeEstimate {
  int64_t Bytes = 0;     // the expected size of the result (stills: all of them together)
  int32_t Pictures = 0;  // the pictures the result will hold
  int32_t Sampled = 0;   // the pictures made to find it
  bool Exact = false;    // the whole range was made: Bytes is the result's size
  bool Limited = false;  // the size limit is below the estimate and stands for it
};

// The stretches sampled out of `pictures` output pictures, spread evenly from the
// first to the last; one stretch of all of them when that is hardly more work.
// An animation's stretches hold `animationLength` pictures each; `stretches`, when
// more than one, sets how many there are (five for an animation, six for stills).
std::vector<TSampleWindow> PlanSampleWindows(int32_t pictures, bool animation, int32_t animationLength = 4,
                                             int32_t stretches = 0);

// Moves each stretch of an even plan, within its share of the range, to start at
// the first output picture at least `margin` after the key picture nearest to it,
// so that reaching it decodes hardly any picture more. `keyTimes` are the key
// pictures' times (µs, in order; an index may give decoding times, which come
// before the picture is shown: the margin covers that), `start` the range's start
// and `step` the time between output pictures. A stretch whose share holds no key
// picture stays where it is, and so does the first, at the range's start.
std::vector<TSampleWindow> PlaceAtKeyPictures(std::vector<TSampleWindow> plan, int32_t pictures,
                                              const std::vector<int64_t>& keyTimes, int64_t start, int64_t step,
                                              int64_t margin = 0);

// Asked often while an estimate is made; true abandons it.
using TEstimateStop = std::function<bool()>;

// Estimates with a decoder and an encoder of its own, so it can work beside the
// player on another thread. The video stays open from one estimate to the next.
class TSizeEstimator {
 public:
  explicit TSizeEstimator(std::string libraryFolder);
  ~TSizeEstimator();
  TSizeEstimator(const TSizeEstimator&) = delete;
  TSizeEstimator& operator=(const TSizeEstimator&) = delete;

  // The expected size of the run `settings` describe (InputFile, work range, size,
  // rate, effect, format and its choices; OutputFolder is not used). None when the
  // video cannot be loaded, the range holds no picture, or `stop` said so; then
  // LastError() says why (empty after a stop).
  [[nodiscard]] std::optional<TSizeEstimate> Estimate(const ConversionSettings& settings,
                                                      const TEstimateStop& stop = {});
  const std::string& LastError() const { return FLastError; }

 private:
  bool Open(const std::string& file);

  std::string FLibraryFolder;
  std::string FLoadedFile;
  TFFDecoder FDecoder;
  TFFEncoder FEncoder;
  PlayerState FState;
  std::string FLastError;
};

}  // namespace cw
