// Decimal numbers in texts the user edits. The user's locale separator is read,
// and "." is always accepted too (the dialogs' key filters only admit ".").
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace cw {

// The locale's decimal separator (from the C library's current locale).
char LocaleDecimalSeparator();

// A decimal number ("12", "-0.5", "1,25" under a comma locale, "1e3"); surrounding
// blanks are allowed. Empty or anything else gives no value.
std::optional<double> ParseDecimal(std::string_view text);
// A whole number ("42", "-3"); anything else gives no value.
std::optional<long long> ParseWhole(std::string_view text);

// Shortest text for a value with up to 15 significant digits, written with the
// locale's separator ("0.1", "2", "0.333333333333333"), never with an exponent
// (0.00005 is "0.00005", 1e20 is "100000000000000000000").
std::string FormatDecimal(double value);
// The same with "." whatever the locale (option texts for FFmpeg).
std::string FormatDecimalDot(double value);

// The value with at most `maxDecimals` decimals, no trailing zeros and no zero
// before the separator, as the picture "#.##" writes it (16/9 gives "1.78",
// 0.5 gives ".5", 2 gives "2", 0 gives ""); the locale's separator is used.
std::string FormatOptionalDecimals(double value, int maxDecimals);

}  // namespace cw
