// Opening an address (a web page, a local file) with the desktop's own handler,
// and hearing back when that fails: no handler program, or one that found no
// application for the address (xdg-open with no web browser installed).
#pragma once

#include <QObject>
#include <QString>
#include <functional>

namespace cw {

// Starts the desktop's handler for `address` and returns at once. `failed` runs
// later on the GUI thread, while `context` lives, when the handler could not be
// started or reported failure. Nothing is run through a shell.
void OpenWithDesktop(const QString& address, QObject* context, std::function<void()> failed);

}  // namespace cw
