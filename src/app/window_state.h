// The main window's state, and the controls each state offers. The window owns
// one state; every enabled and visible control follows from it, and every
// command asks it (never a widget) whether it may act.
#pragma once

namespace cw {

enum class TWindowState {
  NoVideo,  // nothing loaded: only Load, the output folder, Help and the menu
  Loading,  // a video is being opened
  Ready,    // a video is loaded and the player stands still
  Playing,  // the play loop runs
  Seeking,  // the decoder is being positioned (a click, a marker, Stop, a step)
  Running,  // a conversion runs: only Cancel
  Closing   // a close waits for the loop under way to end
};

struct TControls {
  bool Top = false;      // the top bar: Help, the menu, and Load where Open allows
  bool Open = false;     // Load and the file-name bar
  bool Folder = false;   // the output folder bar and its button
  bool Player = false;   // Play, Pause, Stop; the markers take drags
  bool Range = false;    // Previous, Next, Capture, TimeSet
  bool Options = false;  // the four option cards
  bool Run = false;      // Run is enabled
  bool Cancel = false;   // Cancel stands in Run's place
  bool Track = false;    // the timeline's track
  bool Markers = false;  // the progress bar, the two markers and the work bar between them
};

constexpr TControls ControlsFor(TWindowState state) {
  switch (state) {
    case TWindowState::NoVideo:
      return {.Top = true, .Open = true, .Folder = true};
    case TWindowState::Loading:
      return {.Top = true};
    case TWindowState::Closing:
      return {};
    case TWindowState::Ready:
      return {.Top = true,
              .Open = true,
              .Folder = true,
              .Player = true,
              .Range = true,
              .Options = true,
              .Run = true,
              .Track = true,
              .Markers = true};
    case TWindowState::Playing:
    case TWindowState::Seeking:
      return {
          .Top = true, .Open = true, .Folder = true, .Player = true, .Options = true, .Track = true, .Markers = true};
    case TWindowState::Running:
      return {.Cancel = true, .Track = true};
  }
  return {};
}

// The player's commands (play, pause, stop, steps, seeks) are taken in these states.
constexpr bool PlayerCommandsTaken(TWindowState state) {
  return state == TWindowState::Ready || state == TWindowState::Playing;
}

}  // namespace cw
