// TWindowHost: the main window's answers to what the player, the conversion run
// and the capture ask of their front end: events delivered, the preview drawn,
// message boxes, the overwrite prompt, the progress bar and the travelling
// percentage, the window's state for a run, and what the run wrote (its size
// shows with the finish question).
#pragma once

#include <optional>

#include "app/result_tally.h"
#include "convert/run_host.h"

namespace cw {

class TWindowView;

class TWindowHost : public TRunHost {
 public:
  explicit TWindowHost(TWindowView& view) : FView(view) {}

  void Pump() override;
  TBitmap* PreviewBitmap() override;
  void ShowPreview() override;
  void ShowPlaceholder() override;
  bool PreviewAdvancing() const override;

  void ShowMessage(const std::string& text) override;
  void ShowTips(const std::string& text) override;
  bool AskYesNo(const std::string& caption, const std::string& text) override;
  TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& question) override;

  int TrackWidth() const override;
  void SetProgress(double fraction, const std::string& percentText) override;
  void ShowProgressLabel(bool visible) override;
  void OpenResult(const std::string& path, bool isFolder) override;
  void LockWindow() override;
  void UnlockWindow() override;
  void ShowWaitPanel(bool visible) override;
  void ResultWritten(const std::string& path) override;

 private:
  bool Closing() const;

  TWindowView& FView;
  bool FLocked = false;
  TResultTally FResults;  // what the run under way has written, for its finish question
};

}  // namespace cw
