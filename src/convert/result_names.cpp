/*
 * Builds result file names from the input's name, the settings' result folder and extension; the
 * animated GIF gets one name, while stills get a zero-padded picture number. A name starting with
 * "." has an empty base.
 */
#include "convert/result_names.h"

#include <filesystem>

namespace cw {

std::string ResultBaseName(const std::string& inputFile) {
  const std::string name = std::filesystem::path(inputFile).filename().string();
  const size_t dot = name.rfind('.');
  return dot == std::string::npos ? name : name.substr(0, dot);
}

std::string ResultFileName(const ConversionSettings& settings, int32_t index, int32_t count) {
  const std::string stem = settings.ResultFolder() + ResultBaseName(settings.InputFile);
  std::string extension(1, '.');
  extension += settings.ResultExtension();
  if (settings.EffectiveOutputFormat() == ofAnimatedGif) return stem + extension;
  std::string number = std::to_string(index);
  const size_t width = std::to_string(count).size();
  // Pads to the digit count of `count`: index 7 of 120 gives "007".
  if (number.size() < width) number.insert(0, width - number.size(), '0');
  return stem + number + extension;
}

}  // namespace cw
