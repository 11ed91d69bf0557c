/*
 * Builds a size estimator over the library folder and asks it to estimate the given settings, with
 * Ctrl-C able to stop it. The result is turned into one output line and an exit code.
 */
#include "cli/cli_estimate.h"

#include <cstdio>
#include <optional>

#include "cli/cli_commands.h"
#include "cli/cli_host.h"
#include "common/byte_size_text.h"
#include "convert/size_estimate.h"

namespace cw::cli {

int PrintEstimate(const ConversionSettings& settings, const std::string& label) {
  TSizeEstimator estimator(LibraryFolder());
  const std::optional<TSizeEstimate> estimate = estimator.Estimate(settings, [] { return Interrupted(); });
  // This is checked before the empty result, so an interrupted estimate exits with the interrupt's
  // code and prints no failure message.
  if (Interrupted()) return InterruptedExitCode();
  if (!estimate) {
    PrintMessage((label.empty() ? "" : label + ": ") + "No estimate: " + estimator.LastError());
    return kExitFailure;
  }
  const std::string text = "Expected size: " + ByteSizeText(estimate->Bytes) + " (" + std::to_string(estimate->Bytes) +
                           " bytes" + (estimate->Limited ? ", the size limit" : "") + ")";
  std::printf("%s%s\n", label.empty() ? "" : (label + ": ").c_str(), text.c_str());
  std::fflush(stdout);
  return 0;
}

}  // namespace cw::cli
