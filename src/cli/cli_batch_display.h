// What a batch shows: the children's lines forwarded, and on a terminal one
// progress line for the whole batch under them.
#pragma once

#include <chrono>
#include <string>

namespace cw::cli {

class TBatchDisplay {
 public:
  TBatchDisplay(bool showProgress, int videos);

  // A written file, on stdout.
  void PrintFile(const std::string& line);
  // A message, on stderr.
  void PrintMessage(const std::string& line);
  // `progress` is in videos: the finished ones plus the running ones' fractions.
  void SetProgress(double progress, int finished, int running);
  // Redraws the progress line when it is due.
  void Draw(bool force = false);
  // Takes the progress line away (before a question).
  void Clear();
  // Leaves the last progress line standing; what follows starts on a new line.
  void End();

 private:
  bool FShowProgress;
  int FVideos;
  double FProgress = 0;
  int FFinished = 0;
  int FRunning = 0;
  bool FShown = false;
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point FLastDraw{};
};

}  // namespace cw::cli
