// The child's half of a batch: one line per report on kReportFd,
//   progress FRACTION
//   ask PROMPTMODE FILE
// and, for a question, one answer line on standard input (r, a, s or c, as typed
// at a terminal).
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <iostream>

#include "cli/cli_batch.h"

namespace cw::cli {

namespace {

void Report(const std::string& line) {
  const std::string text = line + "\n";
  size_t done = 0;
  while (done < text.size()) {
    const ssize_t wrote = write(kReportFd, text.data() + done, text.size() - done);
    if (wrote < 0 && errno == EINTR) continue;
    if (wrote <= 0) return;  // the parent is gone; its end of the batch decides
    done += static_cast<size_t>(wrote);
  }
}

}  // namespace

TBatchChildHost::TBatchChildHost(TRunFlags& flags, TOverwritePolicy policy)
    : TCliRunHost(flags, policy, true), FPolicy(policy) {}

void TBatchChildHost::SetProgress(double fraction, const std::string& percentText) {
  TCliRunHost::SetProgress(fraction, percentText);
  // A tenth of a second is as often as the parent redraws.
  const auto now = std::chrono::steady_clock::now();
  if (now - FLastReport < std::chrono::milliseconds(100) && fraction < 1) return;
  FLastReport = now;
  char line[64];
  std::snprintf(line, sizeof line, "progress %.4f", fraction);
  Report(line);
}

TOverwriteAnswer TBatchChildHost::AskOverwrite(const TOverwriteQuestion& question) {
  if (FPolicy != opAsk) return TCliRunHost::AskOverwrite(question);
  std::string name = question.FileName;
  for (char& c : name)
    if (c == '\n' || c == '\r') c = '?';
  Report("ask " + std::to_string(question.PromptMode) + " " + name);
  std::string answer;
  if (!std::getline(std::cin, answer) || Interrupted() || answer.empty()) return {false, false, true};
  switch (answer[0]) {
    case 'r':
      return {true, false, false};
    case 'a':
      return {true, true, false};
    case 's':
      return {};
    default:
      return {false, false, true};
  }
}

}  // namespace cw::cli
