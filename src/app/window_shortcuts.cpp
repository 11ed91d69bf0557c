/*
 * Builds one window action per key command from a fixed table. Each action passes its command to
 * the callback given at construction and is stored at the command's enum index. ShowFor enables
 * each action by KeyCommandTaken for the window state. AddPlayerKeysTo puts the player's actions
 * into a menu in a fixed order. The table has to hold every TKeyCommand, because ShowFor reads all
 * kKeyCommandCount slots.
 */
#include "app/window_shortcuts.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QWidget>

namespace cw {
namespace {

struct TKeyEntry {
  TKeyCommand Command;
  const char* Text;
  QList<QKeySequence> Keys;  // the first is the one the menu shows
  bool Repeats;              // held down, the key acts again
};

QList<TKeyEntry> KeyEntries() {
  return {
      {TKeyCommand::Open, "Open video...", {QKeySequence(Qt::CTRL | Qt::Key_O)}, false},
      {TKeyCommand::PlayPause, "Play / Pause", {QKeySequence(Qt::Key_Space)}, false},
      {TKeyCommand::PictureBack, "One picture back", {QKeySequence(Qt::Key_Left)}, true},
      {TKeyCommand::PictureForward, "One picture forward", {QKeySequence(Qt::Key_Right)}, true},
      {TKeyCommand::GoToStart, "Go to the start point", {QKeySequence(Qt::Key_Home)}, false},
      {TKeyCommand::GoToEnd, "Go to the end point", {QKeySequence(Qt::Key_End)}, false},
      {TKeyCommand::MarkStart, "Start point at this picture", {QKeySequence(Qt::Key_I)}, false},
      {TKeyCommand::MarkEnd, "End point at this picture", {QKeySequence(Qt::Key_O)}, false},
      // Enter on the keypad too.
      {TKeyCommand::Run,
       "Run",
       {QKeySequence(Qt::CTRL | Qt::Key_Return),
        QKeySequence(QKeyCombination(Qt::ControlModifier | Qt::KeypadModifier, Qt::Key_Enter))},
       false},
      {TKeyCommand::Help, "User guide", {QKeySequence(Qt::Key_F1)}, false},
  };
}

}  // namespace

TWindowShortcuts::TWindowShortcuts(QWidget& window, std::function<void(TKeyCommand)> perform) : QObject(&window) {
  for (const TKeyEntry& entry : KeyEntries()) {
    auto* action = new QAction(QString::fromLatin1(entry.Text), &window);
    action->setShortcuts(entry.Keys);
    // Window context: the key acts while any widget of this window has focus, and not in other
    // top-level windows.
    action->setShortcutContext(Qt::WindowShortcut);
    // Only the two picture steps repeat while held; Open, Run and the others act once per press.
    action->setAutoRepeat(entry.Repeats);
    const TKeyCommand command = entry.Command;
    // The command is copied into the lambda, so each action keeps its own command after the loop
    // moves on.
    connect(action, &QAction::triggered, this, [perform, command] { perform(command); });
    window.addAction(action);
    // The slot is the command's enum value: Run, the ninth enumerator, goes to index 8.
    FActions[static_cast<size_t>(command)] = action;
  }
}

void TWindowShortcuts::ShowFor(TWindowState state) {
  for (int i = 0; i < kKeyCommandCount; ++i)
    FActions[static_cast<size_t>(i)]->setEnabled(KeyCommandTaken(TKeyCommand(i), state));
}

void TWindowShortcuts::AddPlayerKeysTo(QMenu& menu) const {
  for (TKeyCommand command :
       {TKeyCommand::PlayPause, TKeyCommand::PictureBack, TKeyCommand::PictureForward, TKeyCommand::GoToStart,
        TKeyCommand::GoToEnd, TKeyCommand::MarkStart, TKeyCommand::MarkEnd, TKeyCommand::Run})
    menu.addAction(Action(command));
}

}  // namespace cw
