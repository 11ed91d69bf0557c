/*
 * Reads and writes an INI file by reading its whole text again on each call, with no cache. Read
 * scans that text with ReadFromText; Write applies each key to the text in memory with WriteToText
 * and then saves it once through WriteViaTemporaryFile. Both paths share the line splitting and
 * the section and key matching, so reads and writes agree on what a header, a comment or a key
 * line is. Save failures reported here are std::runtime_error naming the settings file rather than
 * the temporary one.
 */
#include "settings/setup_ini.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string_view>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <unistd.h>
#endif

#include "common/atomic_file.h"

namespace cw {

namespace {

std::string Trim(const std::string& text) {
  const char* blanks = " \t\r\n";
  // A line of only blanks gives an empty string here, before find_last_not_of could return npos.
  const size_t first = text.find_first_not_of(blanks);
  if (first == std::string::npos) return {};
  return text.substr(first, text.find_last_not_of(blanks) - first + 1);
}

bool SameName(const std::string& a, const std::string& b) {
  // The lengths must match first; then each byte is compared through std::tolower, so "setup"
  // matches "Setup".
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](unsigned char x, unsigned char y) {
           return std::tolower(x) == std::tolower(y);
         });
}

// The UTF-8 byte-order mark some editors put before the first line.
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

bool StartsWithMark(const std::string& text) { return text.starts_with(kByteOrderMark); }

// The lines without their ends (LF or CRLF) and without a byte-order mark.
std::vector<std::string> SplitLines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(StartsWithMark(text) ? text.substr(kByteOrderMark.size()) : text);
  // getline yields a last line even without a final LF, and "a\n" gives one line, not a trailing
  // empty one.
  for (std::string line; std::getline(in, line);) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
    lines.push_back(line);
  }
  return lines;
}

// The section a line opens ("[Name]"), or nothing for any other line.
std::optional<std::string> SectionOf(const std::string& line) {
  const std::string trimmed = Trim(line);
  if (trimmed.size() < 2 || trimmed.front() != '[') return std::nullopt;
  const size_t close = trimmed.find(']');
  if (close == std::string::npos) return std::nullopt;
  // Text after the first ']' is ignored, so "[Setup] ; note" opens Setup; "[]" names an empty
  // section.
  return Trim(trimmed.substr(1, close - 1));
}

bool IsComment(const std::string& trimmed) { return !trimmed.empty() && (trimmed[0] == ';' || trimmed[0] == '#'); }

// True when `line` is "key=..." for `key`; `value` receives the trimmed rest.
bool KeyLine(const std::string& line, const std::string& key, std::string* value) {
  const std::string trimmed = Trim(line);
  // Comment lines are skipped even when they hold an '=', so ";Video1=x" never matches.
  if (IsComment(trimmed)) return false;
  const size_t equals = trimmed.find('=');
  // The split is at the first '=', so " video1 = a=b " matches Video1 with the value "a=b".
  if (equals == std::string::npos || !SameName(Trim(trimmed.substr(0, equals)), key)) return false;
  if (value) *value = Trim(trimmed.substr(equals + 1));
  return true;
}

std::string ReadWholeFile(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  // A missing or unopenable file reads as empty text, which Read turns into no value and Write
  // into a fresh file.
  if (!in) return {};
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

[[noreturn]] void FailWith(const std::filesystem::path& file, int error) {
  throw std::runtime_error("Cannot write \"" + file.string() + "\": " + std::strerror(error));
}

// Writes `text` to `path` and flushes it to the disk, so the rename that follows
// never exposes a file whose bytes are still in flight.
void WriteDurably(const std::string& path, const std::string& text, const std::filesystem::path& shownName) {
  std::FILE* out = std::fopen(path.c_str(), "wb");
  if (!out) FailWith(shownName, errno);
  const bool written = std::fwrite(text.data(), 1, text.size(), out) == text.size() && std::fflush(out) == 0;
  // errno is taken right after the write and the flush, so the message gives their reason rather
  // than one from the later close.
  int error = errno;
#if defined(__unix__) || defined(__APPLE__)
  // On POSIX, fsync forces the bytes to the disk; on failure the file is closed before throwing,
  // so the handle is not leaked.
  if (written && ::fsync(fileno(out)) != 0) {
    error = errno;
    std::fclose(out);
    FailWith(shownName, error);
  }
#endif
  // A close failure after a good write still fails the save; when the write had already failed,
  // its earlier reason is reported instead.
  if (std::fclose(out) != 0 && written) FailWith(shownName, errno);
  if (!written) FailWith(shownName, error);
}

}  // namespace

TSetupIni::TSetupIni(std::filesystem::path file) : FFile(std::move(file)) {}

std::optional<std::string> TSetupIni::Read(const std::string& section, const std::string& key) const {
  return ReadFromText(ReadWholeFile(FFile), section, key);
}

void TSetupIni::Write(const std::string& section, const std::string& key, const std::string& value) {
  Write(section, {{key, value}});
}

void TSetupIni::Write(const std::string& section, const std::vector<std::pair<std::string, std::string>>& values) {
  std::string text = ReadWholeFile(FFile);
  // Keys are applied in order to one in-memory text, so a key repeated in values ends with its
  // last value.
  for (const auto& [key, value] : values) text = WriteToText(text, section, key, value);
  try {
    WriteViaTemporaryFile(FFile.string(), [&](const std::string& temp) { WriteDurably(temp, text, FFile); });
  } catch (const std::system_error& error) {
    // Only std::system_error is caught here; the std::runtime_error from WriteDurably is not a
    // system_error and passes through unchanged.
    FailWith(FFile, error.code().value());
  }
}

std::optional<std::string> TSetupIni::ReadFromText(const std::string& text, const std::string& section,
                                                   const std::string& key) {
  bool inSection = false;
  for (const std::string& line : SplitLines(text)) {
    // Every header resets inSection, so a key is found only below a matching header, and lines
    // before any header never match.
    if (const auto name = SectionOf(line)) {
      inSection = SameName(*name, section);
      continue;
    }
    std::string value;
    if (inSection && KeyLine(line, key, &value)) {
      // A lone quote character stays, since stripping needs at least two characters; "\" a \""
      // gives " a ", keeping the blanks that trimming removes outside quotes.
      if (value.size() >= 2 && value.front() == '"' && value.back() == '"') value = value.substr(1, value.size() - 2);
      return value;
    }
  }
  return std::nullopt;
}

std::string TSetupIni::WriteToText(const std::string& text, const std::string& section, const std::string& key,
                                   const std::string& value) {
  std::vector<std::string> lines = SplitLines(text);
  const std::string entry = key + "=" + value;
  bool inSection = false;
  std::optional<size_t> sectionEnd;  // the line after the section's last non-blank line
  for (size_t i = 0; i < lines.size(); ++i) {
    if (const auto name = SectionOf(lines[i])) {
      // Scanning stops at the header after the first matching section, so a later section of the
      // same name is never searched or changed.
      if (inSection) break;
      inSection = SameName(*name, section);
      if (inSection) sectionEnd = i + 1;
      continue;
    }
    if (!inSection) continue;
    if (KeyLine(lines[i], key, nullptr)) {
      // The whole line is replaced, with the key spelled as the caller gives it rather than as the
      // file had it.
      lines[i] = entry;
      sectionEnd.reset();
      break;
    }
    // Blank lines do not move sectionEnd, so a new key goes after the last entry and before the
    // blank lines that part sections. Example: "[Setup]","A=1","","[Other]" gets B=2 inserted at
    // index 2.
    if (!Trim(lines[i]).empty()) sectionEnd = i + 1;
  }
  if (sectionEnd) {
    lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(*sectionEnd), entry);
  } else if (!inSection) {
    lines.push_back("[" + section + "]");
    lines.push_back(entry);
  }
  // The file keeps its byte-order mark and its line ends.
  std::string result = StartsWithMark(text) ? std::string(kByteOrderMark) : std::string();
  const size_t firstEnd = text.find('\n');
  // The first line's end decides for all lines, so a file mixing LF and CRLF comes out uniform;
  // empty text gets LF, and every line, the last included, ends with it.
  const char* end = firstEnd != std::string::npos && firstEnd > 0 && text[firstEnd - 1] == '\r' ? "\r\n" : "\n";
  for (const std::string& line : lines) result += line + end;
  return result;
}

}  // namespace cw
