// The recent videos: the last videos loaded, newest first, kept in Setup.ini in
// a section of their own ("RecentVideos", keys "Video1" to "Video8").
#pragma once

#include <string>
#include <vector>

#include "settings/setup_ini.h"

namespace cw {

inline constexpr int kRecentVideoCount = 8;
inline constexpr const char* kRecentVideosSection = "RecentVideos";

// The list as stored. Empty entries, repeats and paths an INI line cannot hold
// (a control character) are left out; at most kRecentVideoCount are read.
std::vector<std::string> ReadRecentVideos(const TSetupIni& setup);

// `path` put first: an earlier entry of the same path goes, and the oldest falls
// off beyond kRecentVideoCount. A path an INI line cannot hold leaves the list
// as it is.
std::vector<std::string> WithRecentVideo(std::vector<std::string> list, const std::string& path);
std::vector<std::string> WithoutRecentVideo(std::vector<std::string> list, const std::string& path);

// Writes the whole list in one write (unused keys are left empty); throws what
// TSetupIni::Write throws.
void StoreRecentVideos(TSetupIni& setup, const std::vector<std::string>& list);

}  // namespace cw
