// The encoder route's option texts: any text is either read or refused with a
// reason, and what is read is in range.
#include <cmath>
#include <string>

#include "fuzz_input.h"
#include "media/ff_option_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::string error;
  cw::TInputSettings input;
  if (cw::ParseInputOptions(text, input, error)) {
    if (input.StartSeconds) cw::fuzz::Check(std::isfinite(*input.StartSeconds) && *input.StartSeconds >= 0, "-ss");
  } else {
    cw::fuzz::Check(!error.empty(), "a refused input text says why");
  }
  error.clear();
  cw::TOutputSettings output;
  if (cw::ParseOutputOptions(text, output, error)) {
    if (output.FrameRate) cw::fuzz::Check(std::isfinite(*output.FrameRate) && *output.FrameRate > 0, "-r");
    if (output.DurationSeconds)
      cw::fuzz::Check(std::isfinite(*output.DurationSeconds) && *output.DurationSeconds >= 0, "-t");
    if (output.Width) cw::fuzz::Check(*output.Width > 0 && output.Height && *output.Height > 0, "-s");
  } else {
    cw::fuzz::Check(!error.empty(), "a refused output text says why");
  }
  return 0;
}
