// The INI reader and writer on any file text: reading never fails, and a value
// written under a plain section and key reads back as written, whatever the rest
// of the file holds.
#include <string>

#include "fuzz_input.h"
#include "settings/setup_ini.h"

namespace {

// A plain name: letters and digits, at least one.
std::string Name(cw::fuzz::TFuzzInput& input) {
  static const char kLetters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
  std::string name;
  const int length = input.Between(1, 8);
  for (int i = 0; i < length; ++i) name += kLetters[input.Byte() % (sizeof kLetters - 1)];
  return name;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  cw::fuzz::TFuzzInput input(data, size);
  const std::string section = Name(input), key = Name(input);
  // A value as a settings file holds one: printable, no blank at either end, not quoted.
  std::string value;
  for (char c : input.Text(input.Between(0, 40)))
    if (c >= 0x21 && c < 0x7F && c != '"') value += c;
  const std::string text = input.Rest();

  (void)cw::TSetupIni::ReadFromText(text, section, key);
  const std::string written = cw::TSetupIni::WriteToText(text, section, key, value);
  const auto read = cw::TSetupIni::ReadFromText(written, section, key);
  cw::fuzz::Check(read.has_value() && *read == value, "[" + section + "] " + key + "=" + value + " reads back");
  return 0;
}
