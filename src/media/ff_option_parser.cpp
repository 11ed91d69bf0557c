/*
 * Reads the option texts of encoder tasks into settings. SplitWords cuts the text at blanks and
 * tabs, and ParsePairs checks that each pair of words is a dashed key followed by a value.
 * ParsePairs hands each pair to a callback that maps -ss onto the input settings, or -r, -t and -s
 * onto the output settings. Numbers pass through ParseUnsignedDecimal and ParseSide, which first
 * accept only digits (and dots) and then read with from_chars, so the locale never changes how a
 * number is read.
 */
#include "media/ff_option_parser.h"

#include <charconv>
#include <cmath>
#include <vector>

namespace cw {

namespace {

constexpr int kMaxPictureSide = 65535;  // a GIF stores sizes in 16 bits

// Runs of blanks and tabs separate the words, and leading, trailing or repeated blanks give no
// empty words: " -r  5 " gives "-r" and "5".
std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  size_t pos = 0;
  while (pos < text.size()) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    size_t end = pos;
    while (end < text.size() && text[end] != ' ' && text[end] != '\t') ++end;
    if (end > pos) words.push_back(text.substr(pos, end - pos));
    pos = end;
  }
  return words;
}

// A plain decimal with "." ("12", "12.5", ".5"); no sign, no exponent.
std::optional<double> ParseUnsignedDecimal(std::string_view text) {
  // The character check refuses the signs, exponents, "inf" and "nan" that from_chars would
  // otherwise take. Several dots pass the check, but from_chars then stops early and the end test
  // fails: "1.2.3" gives none.
  if (text.empty() || text.find_first_not_of("0123456789.") != std::string_view::npos) return std::nullopt;
  double value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value)) return std::nullopt;
  return value;
}

// A picture side must be plain digits from 1 to 65535; a value too large for int makes from_chars
// report an error, so it is refused too.
std::optional<int> ParseSide(std::string_view text) {
  if (text.empty() || text.find_first_not_of("0123456789") != std::string_view::npos) return std::nullopt;
  int value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size() || value < 1 || value > kMaxPictureSide)
    return std::nullopt;
  return value;
}

// Walks "-key value" pairs, handing each to `take`, which returns false for an
// unknown key or a bad value (and sets `error`).
template <typename Take>
bool ParsePairs(std::string_view text, std::string& error, Take take) {
  const std::vector<std::string_view> words = SplitWords(text);
  // Words are taken two at a time, so an odd count leaves a last key without a value, which the
  // check below catches.
  for (size_t i = 0; i < words.size(); i += 2) {
    const std::string key(words[i]);
    // A lone "-" is not a key.
    if (key.size() < 2 || key[0] != '-') {
      error = "option expected instead of \"" + key + "\"";
      return false;
    }
    if (i + 1 >= words.size()) {
      error = "missing value for option \"" + key + "\"";
      return false;
    }
    if (!take(key, words[i + 1])) return false;
  }
  return true;
}

std::string BadValue(const std::string& key, std::string_view value) {
  return "invalid value \"" + std::string(value) + "\" for option \"" + key + "\"";
}

}  // namespace

std::optional<double> ParseOptionSeconds(std::string_view text) {
  // [[hh:]mm:]ss[.frac], each part before the last a whole number.
  double total = 0;
  int parts = 0;
  while (true) {
    const size_t colon = text.find(':');
    const std::string_view part = text.substr(0, colon);
    if (colon == std::string_view::npos) {
      const std::optional<double> seconds = ParseUnsignedDecimal(part);
      // After a colon the seconds must stay below 60: "01:30" gives 90, while "01:75" is refused.
      // Without a colon any value passes, so "90" is 90.
      if (!seconds || (parts > 0 && *seconds >= 60)) return std::nullopt;
      return total * 60 + *seconds;
    }
    // At most two colons are allowed, and each part before the last must be whole digits, so
    // "1.5:00" is refused.
    if (++parts > 2 || part.empty() || part.find_first_not_of("0123456789") != std::string_view::npos)
      return std::nullopt;
    const double whole = *ParseUnsignedDecimal(part);
    // Only the second of three parts is checked: in "00:01:30.25" it is the minutes, giving
    // (0·60+1)·60+30.25 = 90.25.
    if (parts == 2 && whole >= 60) return std::nullopt;
    total = total * 60 + whole;
    text.remove_prefix(colon + 1);
  }
}

std::optional<double> ParseOptionRate(std::string_view text) {
  const size_t slash = text.find('/');
  std::optional<double> rate;
  if (slash == std::string_view::npos) {
    rate = ParseUnsignedDecimal(text);
  } else {
    const std::optional<double> num = ParseUnsignedDecimal(text.substr(0, slash));
    const std::optional<double> den = ParseUnsignedDecimal(text.substr(slash + 1));
    // "30000/1001" gives about 29.97. A zero denominator, or a second slash (which fails the
    // denominator's character check), gives none.
    if (num && den && *den > 0) rate = *num / *den;
  }
  // "0" and "0/5" parse but are refused here.
  if (!rate || *rate <= 0) return std::nullopt;
  return rate;
}

bool ParseInputOptions(std::string_view text, TInputSettings& settings, std::string& error) {
  return ParsePairs(text, error, [&](const std::string& key, std::string_view value) {
    if (key == "-ss") {
      // A repeated key overwrites the earlier value, and a bad value leaves the setting empty.
      settings.StartSeconds = ParseOptionSeconds(value);
      if (!settings.StartSeconds) error = BadValue(key, value);
      return settings.StartSeconds.has_value();
    }
    error = "unknown input option \"" + key + "\"";
    return false;
  });
}

bool ParseOutputOptions(std::string_view text, TOutputSettings& settings, std::string& error) {
  return ParsePairs(text, error, [&](const std::string& key, std::string_view value) {
    if (key == "-r") {
      settings.FrameRate = ParseOptionRate(value);
      if (!settings.FrameRate) error = BadValue(key, value);
      return settings.FrameRate.has_value();
    }
    if (key == "-t") {
      settings.DurationSeconds = ParseOptionSeconds(value);
      // A zero length would give a GIF without pictures.
      if (!settings.DurationSeconds || *settings.DurationSeconds <= 0) {
        settings.DurationSeconds.reset();
        error = BadValue(key, value);
        return false;
      }
      return true;
    }
    if (key == "-s") {
      // The value is split at its first 'x': "320x240" gives 320 and 240, while "320X240", "x240",
      // "320x" and "320x240x1" fail.
      const size_t x = value.find('x');
      const std::optional<int> width = x == std::string_view::npos ? std::nullopt : ParseSide(value.substr(0, x));
      const std::optional<int> height = x == std::string_view::npos ? std::nullopt : ParseSide(value.substr(x + 1));
      if (!width || !height) {
        error = BadValue(key, value);
        return false;
      }
      // Width and height are set together, and only when both have parsed.
      settings.Width = width;
      settings.Height = height;
      return true;
    }
    error = "unknown output option \"" + key + "\"";
    return false;
  });
}

}  // namespace cw
