// Showing a result to the user: the file selected in the desktop's file manager
// (the freedesktop FileManager1 D-Bus interface), else its folder opened with
// the default handler. No shell or command line is involved.
#pragma once

#include <QString>

namespace cw {

// Selects `path` in a file manager window; when no file manager answers on the
// session bus, or `isFolder` is set, opens the folder (of the file) instead.
void ShowInFileManager(const QString& path, bool isFolder);

}  // namespace cw
