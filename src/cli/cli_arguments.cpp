/*
 * Parses a subcommand's option values by hand, always with "." as the decimal separator, and
 * throws TUsageError naming the option and the refused text. A digits-only check and a
 * plain-decimal parser back the time, size, byte-size and whole-number readers. Rates go through
 * ParseDecimal and are then bounded. Choices are matched exactly against a list and give their
 * position.
 */
#include "cli/cli_arguments.h"

#include <cmath>
#include <cstdlib>

#include "common/number_text.h"
#include "common/rounding.h"

namespace cw::cli {

namespace {

bool AllDigits(const std::string& text) {
  // An empty part is refused, so "1::2" and a trailing colon fail.
  if (text.empty()) return false;
  for (char c : text)
    if (c < '0' || c > '9') return false;
  return true;
}

// A plain decimal "12", "12.5", ".5" with "." as the separator; no sign, no exponent.
bool ParsePlainDecimal(const std::string& text, double& value) {
  const size_t dot = text.find('.');
  const std::string whole = text.substr(0, dot);
  const std::string fraction = dot == std::string::npos ? std::string() : text.substr(dot + 1);
  // "." alone is refused, while "5." and ".5" pass.
  if (whole.empty() && fraction.empty()) return false;
  if (!whole.empty() && !AllDigits(whole)) return false;
  if (dot != std::string::npos && !fraction.empty() && !AllDigits(fraction)) return false;
  // Padding with "0" on both sides turns every accepted form into a full decimal for strtod: ".5"
  // becomes "0.50" and "12" becomes "012.0".
  value = std::strtod(("0" + whole + "." + fraction + "0").c_str(), nullptr);
  // A very long run of digits can overflow to infinity; such a value is refused.
  return std::isfinite(value);
}

}  // namespace

const std::string& TArgumentReader::Value(const std::string& option) {
  // FNext already points past the option, so the next argument is taken even if it starts with
  // "-".
  if (FNext >= FArguments.size()) throw TUsageError(option + " needs a value");
  return FArguments[FNext++];
}

void CheckRateArgument(const std::string& option, const std::string& text) {
  const auto rate = ParseDecimal(text);
  // The negated comparison refuses zero, negatives and NaN alike.
  if (!rate || !(*rate > 0) || *rate > 1000) throw TUsageError(option + ": \"" + text + "\" is not a rate above 0");
}

int64_t ParseTimeArgument(const std::string& option, const std::string& text) {
  std::vector<std::string> parts;
  size_t start = 0;
  // Splits at every colon: "1:02:03.5" gives "1", "02" and "03.5", and a text without a colon
  // stays one part.
  for (size_t colon; (colon = text.find(':', start)) != std::string::npos; start = colon + 1)
    parts.push_back(text.substr(start, colon - start));
  parts.push_back(text.substr(start));
  if (parts.size() > 3) throw TUsageError(option + ": \"" + text + "\" is not a time (seconds or hh:mm:ss.fff)");

  double seconds = 0;
  for (size_t i = 0; i < parts.size(); ++i) {
    double value = 0;
    const bool last = i + 1 == parts.size();
    // Only the last part may carry a fraction; the earlier ones must be whole.
    const bool ok = last ? ParsePlainDecimal(parts[i], value) : AllDigits(parts[i]);
    if (!ok) throw TUsageError(option + ": \"" + text + "\" is not a time (seconds or hh:mm:ss.fff)");
    if (!last) value = std::strtod(parts[i].c_str(), nullptr);
    // Only parts after the first are held below 60, so the leading unit may be any size: "90:00"
    // is 5400 seconds, while "1:60" is refused.
    if (parts.size() > 1 && i > 0 && value >= 60)
      throw TUsageError(option + ": \"" + text + "\" has more than 59 minutes or seconds");
    // Trace of "1:02:03.5": 1, then 1*60+2 = 62, then 62*60+3.5 = 3723.5 seconds.
    seconds = seconds * 60 + value;
  }
  // The cap of 1e9 seconds keeps the microsecond value, at most 1e15, well inside int64_t.
  if (seconds > 1e9) throw TUsageError(option + ": \"" + text + "\" is too long");
  // 3723.5 seconds becomes 3723500000 microseconds.
  return Round(seconds * 1000000.0);
}

std::pair<int, int> ParseSizeArgument(const std::string& option, const std::string& text) {
  const size_t x = text.find_first_of("xX");
  if (x == std::string::npos) throw TUsageError(option + ": \"" + text + "\" is not WIDTHxHEIGHT");
  // Either case of x splits the text: "1920X1080" gives {1920, 1080}, and a missing side fails the
  // digit check.
  return {ParseWholeArgument(option, text.substr(0, x), 1, 16384),
          ParseWholeArgument(option, text.substr(x + 1), 1, 16384)};
}

int ParseWholeArgument(const std::string& option, const std::string& text, int min, int max) {
  // At most nine digits keeps atoi within int range before the min and max checks.
  if (!AllDigits(text) || text.size() > 9 || std::atoi(text.c_str()) < min || std::atoi(text.c_str()) > max)
    throw TUsageError(option + ": \"" + text + "\" is not a whole number from " + std::to_string(min) + " to " +
                      std::to_string(max));
  return std::atoi(text.c_str());
}

int64_t ParseByteSizeArgument(const std::string& option, const std::string& text) {
  double multiplier = 1;
  std::string number = text;
  // Only the last letter counts as a suffix: "750K" leaves "750" with a multiplier of 1000.
  if (!number.empty() && (number.back() == 'K' || number.back() == 'k')) multiplier = 1e3, number.pop_back();
  else if (!number.empty() && (number.back() == 'M' || number.back() == 'm')) multiplier = 1e6, number.pop_back();
  double value = 0;
  if (!ParsePlainDecimal(number, value))
    throw TUsageError(option + ": \"" + text +
                      "\" is not a size: bytes, or with K (1000) or M (1000000), as 750K or 8M");
  // Fractional bytes are dropped: "1.5K" is 1500, while "0.5" floors to 0 and is refused as below
  // 1 byte.
  const double bytes = std::floor(value * multiplier);
  if (!(bytes >= 1) || bytes > 1e15)
    throw TUsageError(option + ": \"" + text + "\" is not a size from 1 byte to 1000000000M");
  return static_cast<int64_t>(bytes);
}

int ParseChoice(const std::string& option, const std::string& text, std::initializer_list<const char*> choices) {
  int index = 0;
  std::string list;
  for (const char* choice : choices) {
    // The index is the choice's position, 0 for the first.
    if (text == choice) return index;
    // The list is built as choices are passed, so the error names all of them joined with "|".
    if (index++ > 0) list += '|';
    list += choice;
  }
  throw TUsageError(option + ": \"" + text + "\" is not one of " + list);
}

}  // namespace cw::cli
