// The number and time readers and the number writer: no text makes them fail
// other than by refusing it, a number read is written back in plain decimals
// (never an exponent) that read back as the same number to 15 digits, and the
// command line's times are never negative.
#include <cmath>
#include <string>

#include "cli/cli_arguments.h"
#include "common/number_text.h"
#include "fuzz_input.h"
#include "media/ff_option_parser.h"

namespace {

void CheckWrittenBack(double value) {
  const std::string text = cw::FormatDecimalDot(value);
  cw::fuzz::Check(text.find_first_of("eE") == std::string::npos, "no exponent in " + text);
  const auto again = cw::ParseDecimal(text);
  cw::fuzz::Check(again.has_value(), "the writer's text reads back: " + text);
  const double tolerance = std::abs(value) * 1e-14 + 1e-300;
  cw::fuzz::Check(std::abs(*again - value) <= tolerance || std::abs(value) < 1e-300, "same number: " + text);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  if (const auto value = cw::ParseDecimal(text)) {
    cw::fuzz::Check(std::isfinite(*value), "finite");
    CheckWrittenBack(*value);
  }
  (void)cw::ParseWhole(text);
  if (const auto seconds = cw::ParseOptionSeconds(text)) cw::fuzz::Check(*seconds >= 0, "option seconds >= 0");
  if (const auto rate = cw::ParseOptionRate(text)) cw::fuzz::Check(*rate > 0, "option rate > 0");
  try {
    cw::fuzz::Check(cw::cli::ParseTimeArgument("--start", text) >= 0, "time >= 0");
  } catch (const cw::cli::TUsageError&) {
  }
  try {
    const auto size = cw::cli::ParseSizeArgument("--size", text);
    cw::fuzz::Check(size.first >= 1 && size.second >= 1, "size >= 1");
  } catch (const cw::cli::TUsageError&) {
  }
  return 0;
}
