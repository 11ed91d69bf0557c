// Reading a subcommand's arguments: values of options, times, sizes and choices
// from small tables. A bad value throws TUsageError with the text to show.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace cw::cli {

class TUsageError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// Walks the arguments; options and their values are taken in order. A "--" ends
// the options: every argument after it is positional (a video named "-clip.mp4").
class TArgumentReader {
 public:
  explicit TArgumentReader(const std::vector<std::string>& arguments) : FArguments(arguments) {}
  bool Done() {
    SkipEndOfOptions();
    return FNext >= FArguments.size();
  }
  const std::string& Next() {
    SkipEndOfOptions();
    FPositional = FOptionsEnded;
    return FArguments[FNext++];
  }
  // The value after option `option`, taken as it stands; a missing one is a usage error.
  const std::string& Value(const std::string& option);
  // Whether the argument Next just gave is positional: it came after "--", or it
  // does not start with "-".
  bool Positional(const std::string& argument) const {
    return FPositional || (!argument.empty() && argument[0] != '-');
  }

 private:
  void SkipEndOfOptions() {
    if (!FOptionsEnded && FNext < FArguments.size() && FArguments[FNext] == "--") {
      FOptionsEnded = true;
      ++FNext;
    }
  }

  const std::vector<std::string>& FArguments;
  size_t FNext = 0;
  bool FOptionsEnded = false;
  bool FPositional = false;
};

// A rate of images per second: a decimal above 0 and at most 1000.
void CheckRateArgument(const std::string& option, const std::string& text);

// "12.5" (seconds) or "hh:mm:ss[.fff]" / "mm:ss[.fff]", as microseconds; always
// with "." whatever the locale. Negative times are refused.
int64_t ParseTimeArgument(const std::string& option, const std::string& text);

// "WxH", both whole numbers from 1 to 16384.
std::pair<int, int> ParseSizeArgument(const std::string& option, const std::string& text);

// A whole number within [min, max].
int ParseWholeArgument(const std::string& option, const std::string& text, int min, int max);

// A size in bytes: a decimal number with an optional K (1000) or M (1000000),
// "750K", "8M", "1.5M", "200000"; above 0 and at most 10^15 bytes.
int64_t ParseByteSizeArgument(const std::string& option, const std::string& text);

// The value's index among `choices`.
int ParseChoice(const std::string& option, const std::string& text, std::initializer_list<const char*> choices);

}  // namespace cw::cli
