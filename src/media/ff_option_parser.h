// Option texts of encoder tasks ("-ss 12.5", "-r 5 -t 10 -s 320x240"), read by our
// own small parser: blanks separate the words, every option takes one value, and
// nothing is handed to a shell. Numbers are read with "." whatever the locale.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cw {

// What an input option text may say.
struct TInputSettings {
  std::optional<double> StartSeconds;  // -ss: seek point in the input
};

// What an output option text may say.
struct TOutputSettings {
  std::optional<double> FrameRate;        // -r: pictures per second of the output
  std::optional<double> DurationSeconds;  // -t: length taken from the input's seek point
  std::optional<int> Width, Height;       // -s WxH
};

// Each returns false with `error` set on an unknown option, a missing value or a
// value out of range; `settings` then holds what was read before the fault.
bool ParseInputOptions(std::string_view text, TInputSettings& settings, std::string& error);
bool ParseOutputOptions(std::string_view text, TOutputSettings& settings, std::string& error);

// A time in seconds: "12.5", "90", "01:30", "00:01:30.25". Negative or malformed: none.
std::optional<double> ParseOptionSeconds(std::string_view text);
// A rate: "5", "12.5", "30000/1001". Zero, negative or malformed: none.
std::optional<double> ParseOptionRate(std::string_view text);

}  // namespace cw
