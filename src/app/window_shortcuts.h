// TWindowShortcuts: the main window's keys, each an action of the window that
// the menu lists with its key. Which keys are taken follows the window's state,
// as its buttons do: nothing runs while playing or running, the picture steps
// only while paused.
#pragma once

#include <QObject>
#include <array>
#include <functional>

#include "app/window_state.h"

class QAction;
class QMenu;
class QWidget;

namespace cw {

enum class TKeyCommand {
  Open,            // Ctrl+O
  PlayPause,       // Space
  PictureBack,     // Left
  PictureForward,  // Right
  GoToStart,       // Home
  GoToEnd,         // End
  MarkStart,       // I
  MarkEnd,         // O
  Run,             // Ctrl+Enter
  Help             // F1
};
inline constexpr int kKeyCommandCount = 10;

// Whether the window takes `command` in `state`.
constexpr bool KeyCommandTaken(TKeyCommand command, TWindowState state) {
  const TControls c = ControlsFor(state);
  switch (command) {
    case TKeyCommand::Open:
      return c.Open;
    case TKeyCommand::PlayPause:
      return PlayerCommandsTaken(state) || state == TWindowState::Seeking;
    case TKeyCommand::PictureBack:
    case TKeyCommand::PictureForward:
      return state == TWindowState::Ready;
    case TKeyCommand::GoToStart:
    case TKeyCommand::GoToEnd:
    case TKeyCommand::MarkStart:
    case TKeyCommand::MarkEnd:
      return PlayerCommandsTaken(state);
    case TKeyCommand::Run:
      return c.Run;
    case TKeyCommand::Help:
      return c.Top;
  }
  return false;
}

class TWindowShortcuts : public QObject {
 public:
  // The actions are added to `window`, so their keys work wherever its focus is;
  // `perform` carries a command out.
  TWindowShortcuts(QWidget& window, std::function<void(TKeyCommand)> perform);

  // Enables the keys the window takes in `state`.
  void ShowFor(TWindowState state);
  // The player's keys (Play/Pause to Run), for the menu.
  void AddPlayerKeysTo(QMenu& menu) const;
  QAction* Action(TKeyCommand command) const { return FActions[static_cast<size_t>(command)]; }

 private:
  std::array<QAction*, kKeyCommandCount> FActions{};
};

}  // namespace cw
