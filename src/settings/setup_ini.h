// TSetupIni: the program's INI settings file ("[Section]" lines and "key=value"
// lines), read and written the way the classic profile routines do: section and
// key names match without regard to case, values are trimmed, lines may end in
// CRLF and the file may start with a UTF-8 byte-order mark, and a write keeps
// every other line of the file, the mark and the line ends as they were.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace cw {

class TSetupIni {
 public:
  explicit TSetupIni(std::filesystem::path file);

  const std::filesystem::path& File() const { return FFile; }

  // The value of `key` in `section`, or nothing when the file, the section or
  // the key is missing. A value in double quotes loses them.
  std::optional<std::string> Read(const std::string& section, const std::string& key) const;

  // Sets `key` in `section`, creating the file and the section when missing.
  // The new file replaces the old one in a single rename, so a crash or a full
  // disk leaves either the old or the new file, never half of one. Throws
  // std::runtime_error naming the file and the system's reason on failure.
  void Write(const std::string& section, const std::string& key, const std::string& value);
  // Sets several keys of `section` in that same single write.
  void Write(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values);

  // The same rules on text, for callers and tests that hold the file in memory.
  static std::optional<std::string> ReadFromText(const std::string& text, const std::string& section,
                                                 const std::string& key);
  static std::string WriteToText(const std::string& text, const std::string& section, const std::string& key,
                                 const std::string& value);

 private:
  std::filesystem::path FFile;
};

}  // namespace cw
