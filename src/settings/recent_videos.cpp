/*
 * Keeps the recent-video list as plain vectors: ReadRecentVideos loads it from its INI section,
 * WithRecentVideo and WithoutRecentVideo return edited copies, and StoreRecentVideos writes it
 * back, quoted, in a single write.
 */
#include "settings/recent_videos.h"

#include <algorithm>

namespace cw {
namespace {

// Index 0 maps to "Video1", so the keys run Video1 to Video8.
std::string KeyOf(int index) { return "Video" + std::to_string(index + 1); }

bool FitsOnALine(const std::string& path) {
  return !path.empty() && std::none_of(path.begin(), path.end(), [](unsigned char c) { return c < 0x20 || c == 0x7F; });
}

}  // namespace

std::vector<std::string> ReadRecentVideos(const TSetupIni& setup) {
  std::vector<std::string> list;
  for (int i = 0; i < kRecentVideoCount; ++i) {
    const auto path = setup.Read(kRecentVideosSection, KeyOf(i));
    // A missing, empty or repeated entry is skipped without stopping, so gaps such as an empty
    // Video3 close up in the result.
    if (!path || !FitsOnALine(*path) || std::find(list.begin(), list.end(), *path) != list.end()) continue;
    list.push_back(*path);
  }
  return list;
}

std::vector<std::string> WithRecentVideo(std::vector<std::string> list, const std::string& path) {
  if (!FitsOnALine(path)) return list;
  list = WithoutRecentVideo(std::move(list), path);
  list.insert(list.begin(), path);
  // Example: eight entries plus a new path make nine, and the ninth, the oldest, is cut.
  if (list.size() > kRecentVideoCount) list.resize(kRecentVideoCount);
  return list;
}

std::vector<std::string> WithoutRecentVideo(std::vector<std::string> list, const std::string& path) {
  list.erase(std::remove(list.begin(), list.end(), path), list.end());
  return list;
}

void StoreRecentVideos(TSetupIni& setup, const std::vector<std::string>& list) {
  std::vector<std::pair<std::string, std::string>> values;
  for (int i = 0; i < kRecentVideoCount; ++i) {
    // In quotes, so blanks at either end of a name survive the reader's trimming.
    const bool used = i < static_cast<int>(list.size());
    // Unused keys get an empty value rather than being left alone, so a shorter list clears old
    // entries; ReadRecentVideos then skips them as empty.
    values.emplace_back(KeyOf(i), used ? "\"" + list[static_cast<size_t>(i)] + "\"" : std::string());
  }
  setup.Write(kRecentVideosSection, values);
}

}  // namespace cw
