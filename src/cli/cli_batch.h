// Converting several videos with the same options: each video in a child process
// of its own (`convert --batch-item K <the same arguments>`), at most N at once.
// A crash or a memory blow-up in one conversion never takes the others along.
#pragma once

#include <string>
#include <vector>

#include "cli/cli_host.h"

namespace cw::cli {

// The parent reads a child's progress and overwrite questions on this descriptor
// and answers the questions on the child's standard input.
constexpr int kReportFd = 3;
constexpr int kMaxJobs = 256;
constexpr int kMaxBatchItem = 1 << 20;

struct TBatchRequest {
  std::vector<std::string> Arguments;  // convert's arguments as given, all the videos among them
  std::vector<std::string> Videos;
  int Jobs = 0;  // 0: DefaultJobCount
  TOverwritePolicy Overwrite = opCancel;
  bool Quiet = false;
  bool Stills = false;  // numbered stills rather than one animated GIF per video
};

// Runs every video of the batch; 0 when each was converted, 1 when one failed,
// 128 + the signal when interrupted.
int RunBatch(const TBatchRequest& request);

// As many conversions as there are cores this process may use, fewer when the
// memory available would not hold that many, and never more than `videos`.
int DefaultJobCount(size_t videos);

// Whether two videos' results could bear the same file name: equal base names, or
// for stills one base name followed by digits (the stills of "clip1" are
// "clip10.png", ..., which "clip" reaches from its eleventh picture on).
bool ResultsMayShareNames(const std::string& video, const std::string& other, bool stills);

// The host of a conversion that a batch runs in a child process: progress and
// overwrite questions go to the parent, which draws one display for the batch and
// asks one question at a time.
class TBatchChildHost : public TCliRunHost {
 public:
  TBatchChildHost(TRunFlags& flags, TOverwritePolicy policy);
  void SetProgress(double fraction, const std::string& percentText) override;
  TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& question) override;

 private:
  TOverwritePolicy FPolicy;
  std::chrono::steady_clock::time_point FLastReport{};
};

}  // namespace cw::cli
