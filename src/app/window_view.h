// TWindowView: what the player, the capture and the window's host may ask of the
// main window. The window implements it; they never see its controls.
#pragma once

#include "app/window_state.h"
#include "common/bitmap.h"
#include "media/ff_decoder.h"
#include "player/player_state.h"
#include "settings/conversion_settings.h"

class QWidget;

namespace cw {

class TTimeline;
class Tsure_Form;

class TWindowView {
 public:
  virtual ~TWindowView() = default;

  virtual TWindowState State() const = 0;
  // The window is in `state` until the matching LeaveState; the state before
  // comes back then. Prefer TStateScope.
  virtual void EnterState(TWindowState state) = 0;
  virtual void LeaveState() = 0;
  // Shows the controls afresh after a change of the player's facts (a pause).
  virtual void ShowControls() = 0;

  // The model: the loaded video, its player facts and the conversion settings.
  virtual TFFDecoder& Decoder() = 0;
  virtual PlayerState& Player() = 0;
  virtual ConversionSettings& Settings() = 0;

  // The preview: the bitmap decoded pictures go to, composed and shown with the
  // settings' effect; the placeholder shown without a video.
  virtual TBitmap& PreviewBitmap() = 0;
  virtual void ShowPreview() = 0;
  virtual void ShowPlaceholder() = 0;
  // True while the play timer runs (painting then decodes the next picture).
  virtual bool PreviewAdvancing() const = 0;

  virtual TTimeline& Timeline() = 0;
  // The "almost done" panel over the preview.
  virtual void ShowWaitPanel(bool shown) = 0;
  // The work range or the rate changed: the output count is shown afresh.
  virtual void OutputCountChanged(int count) = 0;

  // The window that owns message boxes and the overwrite prompt.
  virtual QWidget* Window() = 0;
  virtual Tsure_Form* Prompt() = 0;
};

// Holds the window in a state for as long as it lives.
class TStateScope {
 public:
  TStateScope(TWindowView& view, TWindowState state) : FView(view) { FView.EnterState(state); }
  ~TStateScope() { FView.LeaveState(); }
  TStateScope(const TStateScope&) = delete;
  TStateScope& operator=(const TStateScope&) = delete;

 private:
  TWindowView& FView;
};

}  // namespace cw
