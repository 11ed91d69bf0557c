// The program's built-in artwork (button strips, window backgrounds), with
// the sharper twin picked on high-density screens.
#pragma once

#include <QImage>
#include <QString>

namespace cw {

// Loads the built-in picture `name` ("prompt_background", "button_replace", ...).
// On a screen of device pixel ratio above 1 the double-size twin is used,
// marked with ratio 2 so that it keeps the same logical size.
QImage LoadArtwork(const QString& name);

// Loads a picture file; on a high-density screen a twin named with "@2x"
// before the extension is preferred when it exists.
QImage LoadScaledPicture(const QString& fileName);

}  // namespace cw
