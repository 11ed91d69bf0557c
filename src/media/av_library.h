// The FFmpeg libraries as one process-wide resource that the decoder and the
// encoder both check before they work.
//
// The programs are linked against FFmpeg normally; their run path lists the
// "LibAV" folder beside the executable first, so libraries placed there are
// preferred and the system's are used otherwise. Loading therefore means checking
// that the libraries the loader found are the ones this program was built for.
#pragma once

#include <string>

namespace cw {

bool AVLibrariesLoaded();
// True when the libraries are (now) usable. On failure `error` says why.
bool LoadAVLibraries(const std::string& folder, std::string& error);

}  // namespace cw
