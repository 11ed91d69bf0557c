#include "app/result_tally.h"

#include <array>
#include <cstdio>
#include <filesystem>
#include <system_error>

namespace cw {

std::string ByteSizeText(uintmax_t bytes) {
  if (bytes < 1000) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  constexpr std::array<const char*, 5> units = {"kB", "MB", "GB", "TB", "PB"};
  double value = static_cast<double>(bytes) / 1000;
  size_t unit = 0;
  // A value that would print as "1000" moves to the next unit.
  while (value >= 999.5 && unit + 1 < units.size()) {
    value /= 1000;
    ++unit;
  }
  char text[32];
  std::snprintf(text, sizeof text, value < 99.95 ? "%.1f %s" : "%.0f %s", value, units[unit]);
  return text;
}

void TResultTally::Add(const std::string& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  FFiles[path] = error ? 0 : size;
}

std::string TResultTally::Text() const {
  if (FFiles.empty()) return {};
  uintmax_t total = 0;
  for (const auto& [path, size] : FFiles) total += size;
  if (FFiles.size() == 1)
    return std::filesystem::path(FFiles.begin()->first).filename().string() + ": " + ByteSizeText(total);
  return std::to_string(FFiles.size()) + " files: " + ByteSizeText(total) + " in all";
}

}  // namespace cw
