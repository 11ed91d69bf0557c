#pragma once

// TWindowHost: the main window's answers to what the player and the conversion
// run ask of their front end: events delivered, the preview drawn, message
// boxes, the overwrite prompt, the progress bar and the travelling percentage.

#include "convert/run_host.h"

namespace cw {

class TForm1;

class TWindowHost : public TRunHost {
public:
  explicit TWindowHost(TForm1& form) : FForm(form) {}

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

private:
  TForm1& FForm;
};

}  // namespace cw
