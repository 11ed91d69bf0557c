// One still picture of a run: the work image written to a file in the format its
// extension names, with the per-format choices of the conversion settings.
#pragma once

#include <string>

#include "common/atomic_file.h"
#include "media/image_view.h"
#include "settings/conversion_settings.h"

namespace cw {

// Sets the view's save parameters the format needs (every other parameter keeps
// the value an earlier write gave it), converts the work image where the choice
// asks for it, and calls the format's writer. The extension is read in lower case:
// ".jpg", ".bmp", ".tga", ".tif", ".pcx", ".png", ".ico", ".gif". Raises
// ImageException when the file cannot be written (no partial file is left), and
// TFileAppeared when `rule` keeps a file that took the name while it was written.
// Writing the same picture again (after such a refusal) gives the same file.
//
// JPEG and PNG stills are always 24-bit colour: the depth a previous format left
// in the parameters does not carry over to them.
void WriteStill(TImageView& view, const ConversionSettings& settings, const std::string& fileName,
                TReplaceRule rule = rrReplace);

}  // namespace cw
