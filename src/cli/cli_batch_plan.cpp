// How many conversions a batch runs at once, and which videos must not run
// side by side.
#include <sched.h>

#include <algorithm>
#include <cstdint>
#include <string>

#include "cli/cli_batch.h"
#include "convert/memory_estimate.h"
#include "convert/result_names.h"

namespace cw::cli {

namespace {

// What one conversion may hold at worst, kept on the safe side: the decoder's
// pictures plus an animated GIF's frames kept until it is written.
constexpr uint64_t kMemoryPerJob = uint64_t{1} << 30;

int UsableCores() {
  cpu_set_t cores;
  if (sched_getaffinity(0, sizeof cores, &cores) == 0) return std::max(1, CPU_COUNT(&cores));
  return 1;
}

bool AllDigits(const std::string& text) {
  return !text.empty() && std::all_of(text.begin(), text.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int DefaultJobCount(size_t videos) {
  int jobs = UsableCores();
  if (const uint64_t memory = AvailableMemory(); memory > 0)
    jobs = static_cast<int>(std::min<uint64_t>(jobs, std::max<uint64_t>(1, memory / kMemoryPerJob)));
  return static_cast<int>(std::clamp<size_t>(videos, 1, static_cast<size_t>(jobs)));
}

bool ResultsMayShareNames(const std::string& video, const std::string& other, bool stills) {
  const std::string a = ResultBaseName(video), b = ResultBaseName(other);
  if (a.size() == b.size() || !stills) return a == b;
  const std::string& shorter = a.size() < b.size() ? a : b;
  const std::string& longer = a.size() < b.size() ? b : a;
  return longer.compare(0, shorter.size(), shorter) == 0 && AllDigits(longer.substr(shorter.size()));
}

}  // namespace cw::cli
