/*
 * Collects the size of each file a run writes, keyed by path so writing a file again replaces its
 * entry, and sums them into one line.
 */
#include "app/result_tally.h"

#include "common/byte_size_text.h"

#include <filesystem>
#include <system_error>

namespace cw {

void TResultTally::Add(const std::string& path) {
  std::error_code error;
  const uintmax_t size = std::filesystem::file_size(path, error);
  // A file whose size cannot be read counts as 0 bytes.
  FFiles[path] = error ? 0 : size;
}

std::string TResultTally::Text() const {
  if (FFiles.empty()) return {};
  uintmax_t total = 0;
  for (const auto& [path, size] : FFiles) total += size;
  // With one file only its name and size are shown; two files of 1 and 2 MB give "2 files:" and
  // their total.
  if (FFiles.size() == 1)
    return std::filesystem::path(FFiles.begin()->first).filename().string() + ": " +
           ByteSizeText(static_cast<int64_t>(total));
  return std::to_string(FFiles.size()) + " files: " + ByteSizeText(static_cast<int64_t>(total)) + " in all";
}

}  // namespace cw
