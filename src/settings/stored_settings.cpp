/*
 * Reads the Setup section's output folder, output format and shared-palette GIF settings from a
 * TSetupIni, checking each value and falling back to a default with a Problem message built by
 * Naming. The values shown in those messages pass through ShownWithControls, so a control
 * character appears as \xNN instead of breaking the text.
 */
#include "settings/stored_settings.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <limits>
#include <optional>
#include <type_traits>

#include "common/number_text.h"
#include "settings/settings_tables.h"

namespace cw {

namespace {

constexpr const char* kSection = "Setup";

bool IsControl(char c) {
  const auto byte = static_cast<unsigned char>(c);
  // Bytes of 0x80 and above count as ordinary, so UTF-8 names pass.
  return byte < 0x20 || byte == 0x7F;
}

// Builds the head of each Problem: the file path in quotes, a colon, then key=value with its
// control characters escaped.
std::string Naming(const TSetupIni& setup, const std::string& key, const std::string& value) {
  std::string text = "\"";
  text += setup.File().string();
  text += "\": ";
  text += key;
  text += '=';
  text += ShownWithControls(value);
  return text;
}

}  // namespace

std::string ShownWithControls(const std::string& text) {
  std::string shown;
  for (char c : text) {
    if (!IsControl(c)) {
      shown += c;
      continue;
    }
    // Four characters plus the terminator: a tab becomes "\x09".
    char escaped[5];
    std::snprintf(escaped, sizeof escaped, "\\x%02X", static_cast<unsigned char>(c));
    shown += escaped;
  }
  return shown;
}

TStoredFolder ReadStoredOutputFolder(const TSetupIni& setup, const std::string& dataFolder) {
  const auto withSeparator = [](std::string path) {
    if (!path.empty() && path.back() != std::filesystem::path::preferred_separator)
      path += std::filesystem::path::preferred_separator;
    return path;
  };
  TStoredFolder stored;
  // A missing key falls back to dataFolder, which then goes through the same control check; a
  // present but empty value stays empty and yields an empty Folder.
  const std::string value = setup.Read(kSection, "OutputDir").value_or(dataFolder);
  if (std::any_of(value.begin(), value.end(), IsControl)) {
    stored.Folder = withSeparator(dataFolder);
    stored.Problem = Naming(setup, "OutputDir", value) + " is no folder name (it holds a control character); \"" +
                     stored.Folder + "\" is used instead.";
    return stored;
  }
  stored.Folder = withSeparator(value);
  return stored;
}

TStoredFormat ReadStoredOutputFormat(const TSetupIni& setup) {
  TStoredFormat stored;
  const std::optional<std::string> value = setup.Read(kSection, "OutputFormat");
  if (!value) return stored;
  const std::optional<long long> index = ParseWhole(*value);
  // Example: "8" gives ICO's index; "9", "-1" or "abc" fall through to the Problem below, and
  // Animated GIF is kept.
  if (index && *index >= 0 && *index < kOutputFormatCount) {
    stored.Format = static_cast<int>(*index);
    return stored;
  }
  stored.Problem = Naming(setup, "OutputFormat", *value) + " is not a format number from 0 to " +
                   std::to_string(kOutputFormatCount - 1) + "; \"" + kOutputFormats[ofAnimatedGif].ButtonText +
                   "\" is used instead.";
  return stored;
}

TStoredGifLevel ReadStoredGifLevel(const TSetupIni& setup) {
  TStoredGifLevel stored;
  // The key's whole number within [min, max], or a line for Problem.
  const auto read = [&](const char* key, long long min, long long max, auto& into, const std::string& form) {
    const std::optional<std::string> value = setup.Read(kSection, key);
    if (!value) return;
    const std::optional<long long> number = ParseWhole(*value);
    if (number && *number >= min && *number <= max) {
      // The cast targets into's own type, int for Level and int64_t for MaxSize, and the range
      // check above keeps the number within it.
      into = static_cast<std::remove_reference_t<decltype(into)>>(*number);
      return;
    }
    // Problems for both keys are joined one per line. Example: GifLevel=0 gives "... is not a
    // level from 1 to 100; 100 is used instead."
    if (!stored.Problem.empty()) stored.Problem += '\n';
    stored.Problem +=
        Naming(setup, key, *value) + " is not " + form + "; " + std::to_string(into) + " is used instead.";
  };
  read("GifLevel", 1, 100, stored.Level, "a level from 1 to 100");
  read("GifMaxSize", 0, std::numeric_limits<int64_t>::max(), stored.MaxSize, "a size in bytes (0 for none)");
  return stored;
}

void StoreGifLevel(TSetupIni& setup, int level, int64_t maxSize) {
  // These are two separate writes, each reading and replacing the file: if the second throws,
  // GifLevel is already stored while GifMaxSize keeps its old value.
  setup.Write(kSection, "GifLevel", std::to_string(level));
  setup.Write(kSection, "GifMaxSize", std::to_string(maxSize));
}

}  // namespace cw
