// TRunHost: what a conversion run asks of the front end it runs in. The desktop
// program answers with its windows, the command-line program with the terminal.
// Every call comes on the thread that started the run.
#pragma once

#include <string>

#include "convert/overwrite_prompt.h"
#include "player/player_host.h"

namespace cw {

// Flags a run shares with the front end's command handlers; Cancel sets
// CancelRequested while the run lets events through (Pump).
struct TRunFlags {
  bool Converting = false;
  bool CancelRequested = false;
  bool EncoderRunning = false;  // an encoder task is under way
};

// Pump, and the preview the run's seeks paint, come from TPlayerHost.
class TRunHost : public TPlayerHost {
 public:
  // A plain message box with an OK button.
  virtual void ShowMessage(const std::string& text) = 0;
  // An information box captioned "Tips" with an OK button.
  virtual void ShowTips(const std::string& text) { ShowMessage(text); }
  // A question with Yes and No; true for Yes.
  virtual bool AskYesNo(const std::string& caption, const std::string& text) = 0;
  // The overwrite prompt, shown modally centred over the main window. A host
  // that cannot ask keeps the file (Cancel).
  virtual TOverwriteAnswer AskOverwrite(const TOverwriteQuestion& question) {
    (void)question;
    return {false, false, true};
  }

  // Width of the progress track in pixels; the run rounds the bar to whole pixels
  // of it, and the percentage follows the rounded bar.
  virtual int TrackWidth() const = 0;
  // Sets the bar to `fraction` (0..1) of the track. A non-empty `percentText`
  // ("42 %") is shown in the label that travels with the bar's end; an empty one
  // leaves the label as it is.
  virtual void SetProgress(double fraction, const std::string& percentText) = 0;
  virtual void ShowProgressLabel(bool visible) = 0;
  // The picture loop starts on picture `index` (from 0) of `count`.
  virtual void WorkingOn(int index, int count) {
    (void)index;
    (void)count;
  }

  // Shows a result: a file selected in the file manager, or (isFolder) a folder.
  virtual void OpenResult(const std::string& path, bool isFolder) = 0;

  // The window's controls are locked for the run and unlocked after it.
  virtual void LockWindow() {}
  virtual void UnlockWindow() {}
  // The "almost done" panel shown while the best-quality GIF is optimised and written.
  virtual void ShowWaitPanel(bool visible) { (void)visible; }
  // Asked while the animated GIF is optimised and written: true stops that phase,
  // leaves no file and ends the run as cancelled. The window has no Cancel then,
  // except for the shared-palette quality, whose frames are all made in that phase:
  // there the run pumps events and honours Cancel. Asked from the encoder's worker
  // threads as well, so it must be thread-safe.
  virtual bool FinalWriteInterrupted() { return false; }
  // A file the run has just written (a still, or the animated GIF).
  virtual void ResultWritten(const std::string& path) { (void)path; }
};

}  // namespace cw
