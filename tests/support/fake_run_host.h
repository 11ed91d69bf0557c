// A scripted front end for the conversion run: records what the run shows and
// asks, answers overwrite questions from a script, and can press Cancel or hold
// Esc at a chosen moment.
#pragma once

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "common/bitmap.h"
#include "convert/conversion_run.h"
#include "convert/run_host.h"

namespace cw::test {

class TFakeRunHost : public TRunHost {
 public:
  explicit TFakeRunHost(TRunFlags& flags) : FFlags(flags) {}

  // Called at every Pump, with the number of the picture the loop works on (-1 before).
  std::function<void(int picture)> OnPump;
  // Answers for the overwrite prompt, in order; when they run out, Cancel.
  std::deque<TOverwriteAnswer> Answers;
  bool FinishAnswer = false;

  std::vector<std::string> Messages, Tips, Prompts, Written, Opened;
  int FinishQuestions = 0;
  int Pumps = 0;
  int Picture = -1;
  double Fraction = -1;
  std::vector<std::string> Percents;
  bool WaitPanelShown = false;
  bool Locked = false;
  // With a preview, the pictures the run's seeks paint are kept in order.
  bool WithPreview = false;
  std::vector<TBitmap> PreviewsShown;

  void Pump() override {
    ++Pumps;
    if (OnPump) OnPump(Picture);
  }
  TBitmap* PreviewBitmap() override { return WithPreview ? &FPreview : nullptr; }
  void ShowPreview() override { PreviewsShown.push_back(FPreview); }
  void ShowMessage(const std::string& text) override { Messages.push_back(text); }
  void ShowTips(const std::string& text) override { Tips.push_back(text); }
  bool AskYesNo(const std::string& caption, const std::string& text) override {
    if (caption == "Tips" && text == "Task has been finished.\rDo you want to open output folder?") ++FinishQuestions;
    return FinishAnswer;
  }
  TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& question) override {
    Prompts.push_back(question.Text);
    if (Answers.empty()) return {false, false, true};
    const TOverwriteAnswer answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  int TrackWidth() const override { return 500; }
  void SetProgress(double fraction, const std::string& percentText) override {
    Fraction = fraction;
    if (!percentText.empty()) Percents.push_back(percentText);
  }
  void ShowProgressLabel(bool) override {}
  void WorkingOn(int index, int) override { Picture = index; }
  void OpenResult(const std::string& path, bool isFolder) override {
    Opened.push_back((isFolder ? "folder " : "file ") + path);
  }
  void LockWindow() override { Locked = true; }
  void UnlockWindow() override { Locked = false; }
  void ShowWaitPanel(bool visible) override { WaitPanelShown = WaitPanelShown || visible; }
  void ResultWritten(const std::string& path) override { Written.push_back(path); }
  // Answers whether the GIF's final optimise-and-write stops (never, by default).
  std::function<bool()> StopFinalWrite;
  bool FinalWriteInterrupted() override { return StopFinalWrite && StopFinalWrite(); }

 private:
  TRunFlags& FFlags;
  TBitmap FPreview;
};

inline constexpr TOverwriteAnswer kReplace{true, false, false};
inline constexpr TOverwriteAnswer kReplaceAll{true, true, false};
inline constexpr TOverwriteAnswer kSkip{false, false, false};
inline constexpr TOverwriteAnswer kCancel{false, false, true};

}  // namespace cw::test
