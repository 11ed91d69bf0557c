/*
 * Connects the command line to the core's host interfaces. The signal handler records only the
 * first SIGINT or SIGTERM in an atomic, and nothing else. The run host's Pump turns that flag into
 * TConversionRun::Cancel on its run flags, while the capture host's ChooseFile returns no file.
 * Progress is one stderr line redrawn in place with '\r' and throttled to 100 ms. It is erased or
 * ended before messages, questions and written paths, so those start on a clean line. Both hosts
 * answer overwrite questions through AnswerByPolicy, which asks at the terminal only for opAsk.
 */
#include "cli/cli_host.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <iostream>

#include "convert/conversion_run.h"

namespace cw::cli {

namespace {

// The signal that asked to stop (SIGINT or SIGTERM), 0 while none has.
std::atomic<int> gInterruptSignal{0};
// The signal handler writes this atomic, which is allowed only for a lock-free atomic, so the
// build fails where it is not lock-free.
static_assert(std::atomic<int>::is_always_lock_free);

// The compare-exchange replaces only 0, so the first signal wins: a SIGTERM after Ctrl-C still
// leaves the exit code at 130.
void OnInterrupt(int signal) {
  int none = 0;
  gInterruptSignal.compare_exchange_strong(none, signal);
}

// On a terminal a bare '\r' moves back to the line start, so the text after it would overwrite the
// text before it.
std::string Lines(std::string text) {
  for (char& c : text)
    if (c == '\r') c = '\n';
  return text;
}

// Minutes and seconds: 125 s gives "02:05". Minutes are never folded into hours, so 3700 s gives
// "61:40".
std::string Clock(std::chrono::steady_clock::duration elapsed) {
  const long long seconds = std::chrono::duration_cast<std::chrono::seconds>(elapsed).count();
  char text[32];
  std::snprintf(text, sizeof text, "%02lld:%02lld", seconds / 60, seconds % 60);
  return text;
}

}  // namespace

void InstallInterruptHandler() {
  struct sigaction action {};
  action.sa_handler = OnInterrupt;
  sigemptyset(&action.sa_mask);
  // No SA_RESTART: a question waiting for input returns and counts as Cancel.
  action.sa_flags = 0;
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

bool Interrupted() { return gInterruptSignal.load() != 0; }

int InterruptedExitCode() {
  const int signal = gInterruptSignal.load();
  // When no signal was recorded, SIGINT is assumed: 128 + 2 = 130.
  return 128 + (signal != 0 ? signal : SIGINT);
}

bool InteractiveTerminal() { return isatty(STDERR_FILENO) && isatty(STDIN_FILENO); }

void PrintMessage(const std::string& text) { std::fprintf(stderr, "%s\n", Lines(text).c_str()); }

TOverwriteAnswer AskAtTerminal(const TOverwriteQuestion& question) {
  const bool four = question.PromptMode == kPromptFourAnswers;
  // Without a hint, the question's text up to its first '\r' names the file. When there is no
  // '\r', find returns npos and substr takes the whole text.
  const std::string name = question.Hint.empty() ? question.Text.substr(0, question.Text.find('\r')) : question.Hint;
  for (;;) {
    std::fprintf(stderr, "%s already exists. %s ", name.c_str(),
                 four ? "[r]eplace, replace [a]ll, [s]kip, [c]ancel?" : "[r]eplace, [c]ancel?");
    std::fflush(stderr);
    std::string line;
    // Without SA_RESTART, Ctrl-C makes getline fail, so a signal and end of input both cancel. The
    // newline ends the unanswered prompt line.
    if (!std::getline(std::cin, line) || Interrupted()) {
      std::fputc('\n', stderr);
      return {false, false, true};
    }
    // Only the first character counts, and case is ignored. An empty line, an unknown letter, or
    // 'a' or 's' with two answers repeats the prompt.
    const char answer = line.empty() ? ' ' : static_cast<char>(std::tolower(static_cast<unsigned char>(line[0])));
    if (answer == 'r') return {true, false, false};
    if (answer == 'c') return {false, false, true};
    if (four && answer == 'a') return {true, true, false};
    // The all-false answer is Skip: no replace, no all, no cancel.
    if (four && answer == 's') return {};
  }
}

TOverwriteAnswer AnswerByPolicy(TOverwritePolicy policy, const TOverwriteQuestion& question) {
  switch (policy) {
    case opAsk:
      return AskAtTerminal(question);
    case opAll:
      // The "all" flag is set only when the question offers four answers.
      return {true, question.PromptMode == kPromptFourAnswers, false};
    case opSkip:
      // A two-answer question has no Skip, so opSkip cancels there.
      return question.PromptMode == kPromptFourAnswers ? TOverwriteAnswer{} : TOverwriteAnswer{false, false, true};
    case opCancel:
      break;
  }
  // opCancel, and any value outside the enum, cancels.
  return {false, false, true};
}

TCliRunHost::TCliRunHost(TRunFlags& flags, TOverwritePolicy policy, bool quiet)
    : FFlags(flags), FPolicy(policy), FShowBar(!quiet && isatty(STDERR_FILENO)) {}

void TCliRunHost::Pump() {
  // This is where a recorded signal becomes a cancel of the run.
  if (Interrupted()) TConversionRun::Cancel(FFlags);
  DrawBar(false);
}

bool TCliRunHost::FinalWriteInterrupted() { return Interrupted(); }

bool TCliRunHost::AskYesNo(const std::string&, const std::string&) { return false; }

TOverwriteAnswer TCliRunHost::AskOverwrite(const TOverwriteQuestion& question) {
  ClearBar();
  return AnswerByPolicy(FPolicy, question);
}

void TCliRunHost::SetProgress(double fraction, const std::string& percentText) {
  FFraction = fraction;
  // An empty text keeps the last percent shown, so only the bar's fill moves.
  if (!percentText.empty()) FPercent = percentText;
  DrawBar(false);
}

void TCliRunHost::ShowProgressLabel(bool visible) {
  if (!visible) EndBar();
}

void TCliRunHost::WorkingOn(int index, int count) {
  FIndex = index;
  FCount = count;
}

void TCliRunHost::ShowWaitPanel(bool visible) {
  // The bar is ended first so the notice gets its own line. Without a bar, because of quiet mode
  // or no terminal, the notice is not printed at all.
  if (!visible || !FShowBar) return;
  EndBar();
  std::fputs("You're almost done, please wait...\n", stderr);
}

void TCliRunHost::ResultWritten(const std::string& path) {
  ClearBar();
  // Written paths go to stdout and everything else to stderr, so a script reading stdout sees only
  // the paths.
  std::printf("%s\n", path.c_str());
  std::fflush(stdout);
}

void TCliRunHost::DrawBar(bool force) {
  // FCount stays 0 until WorkingOn is called, so no bar appears before the first picture.
  if (!FShowBar || FCount <= 0) return;
  const auto now = std::chrono::steady_clock::now();
  // At most one redraw per 100 ms. The first draw and forced draws skip this check.
  if (!force && FBarShown && now - FLastDraw < std::chrono::milliseconds(100)) return;
  FLastDraw = now;
  constexpr int kCells = 30;
  // The fill is rounded to the nearest cell: 0.52 × 30 + 0.5 = 16.1, which gives 16 filled cells.
  const int filled = static_cast<int>(FFraction * kCells + 0.5);
  std::string bar(static_cast<size_t>(filled), '#');
  bar.resize(kCells, '.');
  // FIndex is zero-based and shown plus one. The leading '\r' overwrites the previous bar in
  // place.
  std::fprintf(stderr, "\r[%s] %5s  picture %d/%d  %s elapsed ", bar.c_str(), FPercent.c_str(), FIndex + 1, FCount,
               Clock(now - FStart).c_str());
  std::fflush(stderr);
  FBarShown = true;
}

void TCliRunHost::EndBar() {
  if (!FBarShown) return;
  // A forced redraw shows the final state, ignoring the throttle, before the line is ended.
  DrawBar(true);
  std::fputc('\n', stderr);
  FBarShown = false;
}

void TCliRunHost::ClearBar() {
  if (!FBarShown) return;
  // "\033[K" erases from the cursor to the end of the line, leaving the cursor at column 0 for the
  // next output.
  std::fputs("\r\033[K", stderr);
  std::fflush(stderr);
  FBarShown = false;
}

TOverwriteAnswer TCliCaptureHost::AskOverwrite(const TOverwriteQuestion& question) {
  // Unlike the run host, there is no progress line to clear first.
  return AnswerByPolicy(FPolicy, question);
}

}  // namespace cw::cli
