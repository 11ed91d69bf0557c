// Files that ship with the program: looked for beside the program (a build
// tree) and in the installed data folder (<prefix>/share/clipweaver).
#pragma once

#include <QString>

namespace cw {

// The path of `relative` among the program's files, or an empty text.
QString ProgramFile(const QString& relative);

// An address from the links file shipped with the program (links.ini, section
// "Links"), or `fallback` when it does not name one.
QString ProgramLink(const QString& key, const QString& fallback = {});

}  // namespace cw
