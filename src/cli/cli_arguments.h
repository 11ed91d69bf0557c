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

// Walks the arguments; options and their values are taken in order.
class TArgumentReader {
 public:
  explicit TArgumentReader(const std::vector<std::string>& arguments) : FArguments(arguments) {}
  bool Done() const { return FNext >= FArguments.size(); }
  const std::string& Next() { return FArguments[FNext++]; }
  // The value after option `option`; a missing one is a usage error.
  const std::string& Value(const std::string& option);

 private:
  const std::vector<std::string>& FArguments;
  size_t FNext = 0;
};

// "12.5" (seconds) or "hh:mm:ss[.fff]" / "mm:ss[.fff]", as microseconds; always
// with "." whatever the locale. Negative times are refused.
int64_t ParseTimeArgument(const std::string& option, const std::string& text);

// "WxH", both whole numbers from 1 to 16384.
std::pair<int, int> ParseSizeArgument(const std::string& option, const std::string& text);

// A whole number within [min, max].
int ParseWholeArgument(const std::string& option, const std::string& text, int min, int max);

// The value's index among `choices`.
int ParseChoice(const std::string& option, const std::string& text, std::initializer_list<const char*> choices);

}  // namespace cw::cli
