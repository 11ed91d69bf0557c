// The command-line program's answers to what the core asks of a front end:
// progress on stderr (a bar on a terminal), messages on stderr, written files on
// stdout, overwrite questions answered by a flag or at the terminal, and Ctrl-C
// turned into the Cancel command.
#pragma once

#include <chrono>
#include <string>

#include "convert/frame_capture.h"
#include "convert/run_host.h"

namespace cw::cli {

// How existing files are treated: asked at the terminal, replaced, skipped, or
// the run stopped.
enum TOverwritePolicy { opAsk, opAll, opSkip, opCancel };

// Ctrl-C (SIGINT) and SIGTERM set a flag that the hosts' Pump turns into a cancel.
void InstallInterruptHandler();
bool Interrupted();
// 128 + the signal that interrupted: 130 for Ctrl-C, 143 for SIGTERM.
int InterruptedExitCode();

// True when stderr and stdin are terminals (progress bar, questions).
bool InteractiveTerminal();

// Prints one of the program's messages on stderr; its carriage returns become
// line breaks.
void PrintMessage(const std::string& text);

// The terminal's answer to an overwrite question: r(eplace), a(ll), s(kip),
// c(ancel); only Replace and Cancel with two answers. End of input cancels.
TOverwriteAnswer AskAtTerminal(const TOverwriteQuestion& question);
TOverwriteAnswer AnswerByPolicy(TOverwritePolicy policy, const TOverwriteQuestion& question);

class TCliRunHost : public TRunHost {
 public:
  TCliRunHost(TRunFlags& flags, TOverwritePolicy policy, bool quiet);

  void Pump() override;
  // Unlike the window, a terminal can stop the GIF's final optimise-and-write.
  bool FinalWriteInterrupted() override;
  void ShowMessage(const std::string& text) override {
    ClearBar();
    PrintMessage(text);
  }
  void ShowTips(const std::string& text) override {
    ClearBar();
    PrintMessage(text);
  }
  // The finish question ("open output folder?") is answered No: the program
  // prints the folder instead.
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& question) override;
  int TrackWidth() const override { return 1000; }
  void SetProgress(double fraction, const std::string& percentText) override;
  void ShowProgressLabel(bool visible) override;
  void WorkingOn(int index, int count) override;
  void OpenResult(const std::string&, bool) override {}
  void ShowWaitPanel(bool visible) override;
  void ResultWritten(const std::string& path) override;

  // Ends the progress line so that the next output starts on a fresh line.
  void EndBar();
  // Erases the progress line; the next progress draws it again.
  void ClearBar();

 private:
  void DrawBar(bool force);

  TRunFlags& FFlags;
  TOverwritePolicy FPolicy;
  bool FShowBar;
  std::chrono::steady_clock::time_point FStart = std::chrono::steady_clock::now();
  std::chrono::steady_clock::time_point FLastDraw{};
  double FFraction = 0;
  std::string FPercent = "0 %";
  int FIndex = -1;
  int FCount = 0;
  bool FBarShown = false;
};

class TCliCaptureHost : public TCaptureHost {
 public:
  TCliCaptureHost(std::string fileName, TOverwritePolicy policy) : FFileName(std::move(fileName)), FPolicy(policy) {}
  void Pump() override {}
  void ShowMessage(const std::string& text) override { PrintMessage(text); }
  // After Ctrl-C no file is chosen, so nothing is written.
  std::string ChooseFile(const std::string&) override { return Interrupted() ? std::string() : FFileName; }
  TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& question) override;

 private:
  std::string FFileName;
  TOverwritePolicy FPolicy;
};

}  // namespace cw::cli
