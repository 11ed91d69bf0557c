// The settings Setup.ini keeps, read with their checks. A value the program
// cannot use is not used: the default takes its place, and `Problem` says so,
// naming the file, the key and the value, for the front end to show.
#pragma once

#include <cstdint>
#include <string>

#include "settings/conversion_settings.h"
#include "settings/setup_ini.h"

namespace cw {

struct TStoredFolder {
  std::string Folder;   // ends in a separator unless empty
  std::string Problem;  // empty when the stored value (or the default) is used as it is
};

// "OutputDir" of "Setup"; `dataFolder` when the key is missing or its value holds a
// control character (a zero byte would cut the path short where the system reads it).
TStoredFolder ReadStoredOutputFolder(const TSetupIni& setup, const std::string& dataFolder);

struct TStoredFormat {
  int Format = ofAnimatedGif;
  std::string Problem;
};

// "OutputFormat" of "Setup": a whole number from 0 to 8; Animated GIF when the key
// is missing or its value is anything else.
TStoredFormat ReadStoredOutputFormat(const TSetupIni& setup);

struct TStoredGifLevel {
  int Level = 100;
  int64_t MaxSize = 0;
  std::string Problem;  // one line per unusable value
};

// "GifLevel" (a whole number from 1 to 100, default 100) and "GifMaxSize" (bytes, a
// whole number from 0, 0 for no limit) of "Setup": the shared-palette quality's
// level and size limit. A missing key gives the default; an unusable value too,
// with a Problem.
TStoredGifLevel ReadStoredGifLevel(const TSetupIni& setup);
// Writes both keys (each write is atomic).
void StoreGifLevel(TSetupIni& setup, int level, int64_t maxSize);

// The text with each control character written as \xNN, so a message can show it.
std::string ShownWithControls(const std::string& text);

}  // namespace cw
