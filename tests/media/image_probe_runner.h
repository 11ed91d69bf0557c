// Runs tests/media/image_probe.py once over many files and collects its facts:
// file name (without folder) -> key -> value.
#pragma once

#include <cstdio>
#include <filesystem>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace cw::probe {

using TProbeFacts = std::map<std::string, std::map<std::string, std::string>>;

inline TProbeFacts ProbeImages(const std::vector<std::filesystem::path>& files) {
  std::string command = "/usr/bin/python3 " CLIPWEAVER_SOURCE_DIR "/tests/media/image_probe.py";
  for (const auto& file : files) command += " '" + file.string() + "'";
  TProbeFacts facts;
  std::FILE* pipe = ::popen(command.c_str(), "r");
  if (!pipe) return facts;
  std::string output;
  char buffer[65536];
  size_t n;
  while ((n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, n);
  ::pclose(pipe);
  std::istringstream lines(output);
  std::string line;
  while (std::getline(lines, line)) {
    const size_t a = line.find('\t'), b = line.find('\t', a + 1);
    if (a == std::string::npos || b == std::string::npos) continue;
    facts[std::filesystem::path(line.substr(0, a)).filename().string()][line.substr(a + 1, b - a - 1)] =
        line.substr(b + 1);
  }
  return facts;
}

// "" when two RGBA hex strings agree, else where and how they first differ
// (keeps failure messages short).
inline std::string FirstPixelDifference(const std::string& actual, const std::string& expected) {
  if (actual.size() != expected.size())
    return "sizes " + std::to_string(actual.size() / 8) + " and " + std::to_string(expected.size() / 8);
  for (size_t i = 0; i < actual.size(); i += 8)
    if (actual.compare(i, 8, expected, i, 8) != 0)
      return "pixel " + std::to_string(i / 8) + ": " + actual.substr(i, 8) + " instead of " + expected.substr(i, 8);
  return "";
}

}  // namespace cw::probe
