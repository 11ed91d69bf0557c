/*
 * Builds probe's JSON by hand. JsonString walks the text one UTF-8 sequence at a time: it escapes
 * quotes, backslashes and control bytes, and turns each byte that starts no valid sequence into
 * U+FFFD. ProbeJson lays out a fixed set of keys. It writes the numbers as integers and uses
 * JsonString for the file name and for the two text facts, whose "Name: " labels are stripped.
 */
#include "cli/cli_probe_json.h"

#include <cstdio>

#include "player/video_loader.h"

namespace cw::cli {

namespace {

// The length of the UTF-8 sequence at `at`, 0 when none starts there.
size_t Utf8Length(const std::string& text, size_t at) {
  // Bytes are read as unsigned so comparisons against 0x80 and above work where char is signed.
  const auto byte = [&](size_t i) { return static_cast<unsigned char>(text[i]); };
  const unsigned char lead = byte(at);
  size_t length = lead < 0x80                    ? 1
                  : lead >= 0xC2 && lead <= 0xDF ? 2
                  : lead >= 0xE0 && lead <= 0xEF ? 3
                  : lead >= 0xF0 && lead <= 0xF4 ? 4
                                                 : 0;
  // A sequence cut off by the end of the text, or a continuation byte that is not 10xxxxxx, makes
  // the lead byte invalid.
  if (length == 0 || at + length > text.size()) return 0;
  for (size_t i = 1; i < length; ++i)
    if ((byte(at + i) & 0xC0) != 0x80) return 0;
  // No overlong forms, no surrogates, nothing past U+10FFFF.
  const unsigned char second = length > 1 ? byte(at + 1) : 0;
  // For example, ED A0 80 has a valid shape but would encode a surrogate, so it is rejected here.
  if ((lead == 0xE0 && second < 0xA0) || (lead == 0xED && second > 0x9F) || (lead == 0xF0 && second < 0x90) ||
      (lead == 0xF4 && second > 0x8F))
    return 0;
  return length;
}

// What follows the "Name: " of one of probe's lines.
std::string AfterLabel(const std::string& line) {
  const size_t colon = line.find(": ");
  // A line without ": " is used whole.
  return colon == std::string::npos ? line : line.substr(colon + 2);
}

}  // namespace

std::string JsonString(const std::string& text) {
  std::string json = "\"";
  for (size_t at = 0; at < text.size();) {
    const unsigned char c = static_cast<unsigned char>(text[at]);
    const size_t length = Utf8Length(text, at);
    // Only the lead byte is skipped, and the next byte is tried as a new start. A truncated E2 82
    // at the end therefore gives two U+FFFD.
    if (length == 0) {
      json += "\\ufffd";
      ++at;
      continue;
    }
    if (c == '"' || c == '\\') {
      json += '\\';
      json += static_cast<char>(c);
    } else if (c < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
      json += escaped;
    } else {
      // Valid multi-byte sequences are copied as they are, not escaped.
      json.append(text, at, length);
    }
    at += length;
  }
  return json + "\"";
}

std::string ProbeJson(const std::string& video, const PlayerState& state) {
  // Every number line ends with a comma, which is valid because EndPoint always follows as the
  // last key.
  const auto number = [](const char* key, long long value) {
    return "  \"" + std::string(key) + "\": " + std::to_string(value) + ",\n";
  };
  return "{\n  \"Video\": " + JsonString(video) + ",\n" +
         "  \"OriginalInfo\": " + JsonString(AfterLabel(OriginalInfoText(state))) + ",\n" +
         number("VideoDuration", state.VideoDuration) + number("FrameRate", state.FrameRate) +
         number("TotalFrames", state.TotalFrames) + number("FrameDuration", state.FrameDuration) +
         number("VideoWidth", state.VideoWidth) + number("VideoHeight", state.VideoHeight) +
         number("OutputFrameCount", state.OutputFrameCount) +
         "  \"EndPoint\": " + JsonString(AfterLabel(EndPointText(state.EndTime))) + "\n}\n";
}

}  // namespace cw::cli
