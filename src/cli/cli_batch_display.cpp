/*
 * Keeps one batch progress line at the foot of stderr while forwarded lines scroll above it. Each
 * Print call erases the line first, Draw redraws it at most every tenth of a second unless forced,
 * and End draws a last forced copy and then a newline. FShown records whether the line is on
 * screen, so Clear and End do nothing when it is not.
 */
#include "cli/cli_batch_display.h"

#include <cstdio>

namespace cw::cli {

TBatchDisplay::TBatchDisplay(bool showProgress, int videos) : FShowProgress(showProgress), FVideos(videos) {}

void TBatchDisplay::PrintFile(const std::string& line) {
  Clear();
  std::printf("%s\n", line.c_str());
  std::fflush(stdout);
}

void TBatchDisplay::PrintMessage(const std::string& line) {
  Clear();
  std::fprintf(stderr, "%s\n", line.c_str());
}

void TBatchDisplay::SetProgress(double progress, int finished, int running) {
  FProgress = progress;
  FFinished = finished;
  FRunning = running;
}

void TBatchDisplay::Draw(bool force) {
  if (!FShowProgress) return;
  const auto now = std::chrono::steady_clock::now();
  if (!force && FShown && now - FLastDraw < std::chrono::milliseconds(100)) return;
  FLastDraw = now;
  constexpr int kCells = 30;
  const double fraction = FVideos > 0 ? FProgress / FVideos : 1;
  // The filled cells are rounded to the nearest one. With 3 of 6 videos done, 0.5 × 30 + 0.5 gives
  // 15 '#', and resize pads the other 15 with dots.
  std::string bar(static_cast<size_t>(fraction * kCells + 0.5), '#');
  bar.resize(kCells, '.');
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(now - FStart).count();
  // The leading \r returns to the line's start, and \033[K erases whatever a longer earlier line
  // left to the right.
  std::fprintf(stderr, "\r[%s] %3d %%  %d/%d videos done, %d running  %02lld:%02lld elapsed \033[K", bar.c_str(),
               static_cast<int>(fraction * 100), FFinished, FVideos, FRunning, seconds / 60, seconds % 60);
  std::fflush(stderr);
  FShown = true;
}

void TBatchDisplay::Clear() {
  if (!FShown) return;
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  FShown = false;
}

void TBatchDisplay::End() {
  if (!FShown) return;
  Draw(true);
  std::fputc('\n', stderr);
  FShown = false;
}

}  // namespace cw::cli
