// Capture in the window: the decoder's current picture at the settings' size
// and filter with their effect, saved where the user says.
#pragma once

#include <QStringList>

namespace cw {

class TPlayerHost;
class TWindowView;

// The still formats the save dialog offers, as file dialog filters.
QStringList StillImageFilters();

// Runs the capture with the window's prompt. `host` delivers events and draws
// the preview. A file that cannot be written is reported in a message box and
// leaves nothing behind.
void CaptureInWindow(TWindowView& view, TPlayerHost& host);

}  // namespace cw
