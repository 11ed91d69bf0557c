#pragma once

// Capture in the window: the decoder's current picture at the Size dialog's
// size and filter with the current effect, saved where the user says.

#include <QStringList>

namespace cw {

class TForm1;
class TPlayerHost;

// The still formats the save dialog offers, as file dialog filters.
QStringList StillImageFilters();

// Runs the capture with the window's dialogs and prompt. `host` delivers events
// and draws the preview. A file that cannot be written is reported in a message
// box and leaves nothing behind.
void CaptureInWindow(TForm1& form, TPlayerHost& host);

}  // namespace cw
