// TRunHost: what a conversion run asks of the front end it runs in. The desktop
// program answers with its windows, the command-line program with the terminal.
// Every call comes on the thread that started the run.
#pragma once

#include <string>

namespace cw {

// Flags a run shares with the front end's command handlers; Cancel sets
// CancelRequested while the run lets events through (Pump).
struct TRunFlags {
  bool Converting = false;
  bool CancelRequested = false;
  bool EncoderRunning = false;  // an encoder task is under way
};

class TRunHost {
 public:
  virtual ~TRunHost() = default;

  // Lets pending user-interface events through (Cancel, repaints); returns soon.
  virtual void Pump() = 0;
  // A plain message box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;

  // Width of the progress track in pixels; the run rounds the bar to whole pixels
  // of it, and the percentage follows the rounded bar.
  virtual int TrackWidth() const = 0;
  // Sets the bar to `fraction` (0..1) of the track. A non-empty `percentText`
  // ("42 %") is shown in the label that travels with the bar's end; an empty one
  // leaves the label as it is.
  virtual void SetProgress(double fraction, const std::string& percentText) = 0;
  virtual void ShowProgressLabel(bool visible) = 0;

  // Shows a result: a file selected in the file manager, or (isFolder) a folder.
  virtual void OpenResult(const std::string& path, bool isFolder) = 0;
};

}  // namespace cw
