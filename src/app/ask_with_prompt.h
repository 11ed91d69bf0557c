// Asking before overwriting a file: the one routine the conversion run and
// frame capture share. The GUI's host answers the core's overwrite question
// through AskWithPrompt.
#pragma once

#include <QString>

#include "convert/overwrite_prompt.h"

class QWidget;

namespace cw {

class Tsure_Form;
class TWindowView;

struct TPromptAnswer {
  bool confirmed = false;  // replace this file
  bool yesToAll = false;   // replace this and every later file
  bool cancelled = false;  // stop altogether
};

// The question for a file and, when its name had to be shortened, the full
// name to show as the hint (empty otherwise).
struct TPromptQuestion {
  QString text;
  QString hint;
};

// "<name>\ralready exist,overwrite currently file?", the name being the last
// path component, cut to 40 characters followed by "..." when longer.
TPromptQuestion PromptQuestion(const QString& fileName);

// Centres the prompt over `mainWindow` (or the screen when null), sets the
// mode and question, shows it modally and returns the flags it left.
TPromptAnswer AskWithPrompt(Tsure_Form& prompt, const QWidget* mainWindow, int mode, const QString& fileName);

// The core's overwrite question answered with the window's prompt. While the
// window closes, or before its prompt exists, the file is kept (Cancel).
TOverwriteAnswer AskOverwriteInWindow(TWindowView& view, const TOverwriteQuestion& question);

}  // namespace cw
