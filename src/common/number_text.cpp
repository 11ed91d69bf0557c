#include "common/number_text.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <clocale>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace cw {

char LocaleDecimalSeparator() {
  const std::lconv* conv = std::localeconv();
  return (conv && conv->decimal_point && conv->decimal_point[0]) ? conv->decimal_point[0] : '.';
}

namespace {
std::string_view Trim(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}
}  // namespace

std::optional<double> ParseDecimal(std::string_view text) {
  text = Trim(text);
  if (text.empty()) return std::nullopt;
  // from_chars is locale-independent and reads ".": map the locale separator to it.
  std::string normalised(text);
  const char separator = LocaleDecimalSeparator();
  if (separator != '.')
    for (char& c : normalised)
      if (c == separator) c = '.';
  const char* begin = normalised.data();
  if (*begin == '+') ++begin;
  double value = 0;
  const auto [end, error] = std::from_chars(begin, normalised.data() + normalised.size(), value);
  if (error != std::errc() || end != normalised.data() + normalised.size() || !std::isfinite(value))
    return std::nullopt;
  return value;
}

std::optional<long long> ParseWhole(std::string_view text) {
  text = Trim(text);
  if (!text.empty() && text.front() == '+') text.remove_prefix(1);
  if (text.empty()) return std::nullopt;
  long long value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (error != std::errc() || end != text.data() + text.size()) return std::nullopt;
  return value;
}

std::string FormatDecimalDot(double value) {
  if (!std::isfinite(value)) return "0";
  // 15 significant digits as %.15g rounds them, but always in plain positional form:
  // FFmpeg's option parsers and the digit normaliser of the encoder route do not
  // read exponents. The decimals needed are taken from %.15g's own exponent, so a
  // rounding that carries into the next power of ten (9.9999999999999999) is counted.
  char probe[40];
  std::snprintf(probe, sizeof probe, "%.14e", value);
  const int exponent = std::atoi(std::strchr(probe, 'e') + 1);
  const int decimals = std::clamp(14 - exponent, 0, 340);
  std::vector<char> text(static_cast<size_t>(decimals) + 330);
  std::snprintf(text.data(), text.size(), "%.*f", decimals, value);
  std::string result(text.data());
  // snprintf follows the C locale's separator; force ".".
  const char separator = LocaleDecimalSeparator();
  if (separator != '.')
    for (char& c : result)
      if (c == separator) c = '.';
  if (result.find('.') != std::string::npos) {
    while (result.back() == '0') result.pop_back();
    if (result.back() == '.') result.pop_back();
  }
  if (result == "-0") result = "0";
  return result;
}

std::string FormatDecimal(double value) {
  std::string result = FormatDecimalDot(value);
  const char separator = LocaleDecimalSeparator();
  if (separator != '.')
    for (char& c : result)
      if (c == '.') c = separator;
  return result;
}

std::string FormatOptionalDecimals(double value, int maxDecimals) {
  char text[64];
  std::snprintf(text, sizeof text, "%.*f", maxDecimals, value);
  std::string digits(text);
  const char separator = LocaleDecimalSeparator();
  const size_t point = digits.find_first_of(".,");
  if (point != std::string::npos) {
    while (digits.back() == '0') digits.pop_back();
    if (digits.size() == point + 1) digits.pop_back();
    else digits[point] = separator;
  }
  // No zero in front of the separator ("0.5" is ".5", "0" is empty).
  const bool negative = !digits.empty() && digits[0] == '-';
  const size_t first = negative ? 1 : 0;
  if (digits.size() > first && digits[first] == '0') digits.erase(first, 1);
  if (digits == "-") digits.clear();
  return digits;
}

}  // namespace cw
