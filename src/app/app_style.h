// The look every window of the program shares.
#pragma once

class QApplication;

namespace cw {

// Gives every dialog and message box the main window's dark look: the Fusion
// style, a dark palette and a style sheet in the artwork's colours. The rules
// only reach into dialogs, so the main window's own sheet keeps its controls.
void ApplyAppStyle(QApplication& application);

}  // namespace cw
