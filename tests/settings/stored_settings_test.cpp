// The stored settings as the program starts with them: a value it cannot use
// gives the default and a message naming the file, the key and the value.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "settings/stored_settings.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

// Each test writes its own Setup.ini into a folder named by the process id and reads it through
// TSetupIni. TearDown removes the folder afterwards.
class StoredSettings : public ::testing::Test {
 protected:
  void SetUp() override { fs::create_directories(Folder); }
  void TearDown() override { fs::remove_all(Folder); }
  // The settings file holding `text` as its bytes.
  TSetupIni Store(const std::string& text) {
    // Binary mode writes the bytes exactly, so control characters, CR and a byte-order mark reach
    // the reader as given.
    std::ofstream(File, std::ios::binary) << text;
    return TSetupIni(File);
  }

  const fs::path Folder = fs::temp_directory_path() / ("stored_settings_" + std::to_string(::getpid()));
  const fs::path File = Folder / "Setup.ini";
};

// Wraps text in double quotes, the way problem messages show the file's name.
std::string Quoted(const std::string& text) {
  std::string quoted(1, '"');
  quoted.append(text).push_back('"');
  return quoted;
}

// A missing key gives the default with no problem, and a present but empty key gives an empty
// folder. A folder without a trailing slash gains one. A value holding NUL, ESC or DEL is refused,
// so the default is used and a problem is reported.
TEST_F(StoredSettings, OutputFolderHoldingAControlCharacterIsRefused) {
  const struct {
    std::string Stored;  // the line's value; none: no key
    bool HasKey;
    std::string Folder;
    bool Refused;
  } cases[] = {
      {"", false, "/data/", false},
      {"", true, "", false},  // present but empty: no folder, a run asks for one
      {"/media/gifs", true, "/media/gifs/", false},
      {"/media/gifs/", true, "/media/gifs/", false},
      {std::string("/media/gifs\0/../x", 16), true, "/data/", true},
      {"/media/\x1b[2Jgifs", true, "/data/", true},
      {"/media/\x7fgifs", true, "/data/", true},
  };
  for (const auto& c : cases) {
    const TSetupIni setup = Store(c.HasKey ? "[Setup]\nOutputDir=" + c.Stored + "\n" : "[Setup]\n");
    const TStoredFolder stored = ReadStoredOutputFolder(setup, "/data/");
    EXPECT_EQ(stored.Folder, c.Folder) << ShownWithControls(c.Stored);
    EXPECT_EQ(!stored.Problem.empty(), c.Refused) << ShownWithControls(c.Stored);
  }
  // The message quotes the file, shows the key with its control character written as \x00, gives
  // the reason, and names the default used instead.
  const TStoredFolder stored = ReadStoredOutputFolder(Store(std::string("[Setup]\nOutputDir=/e\0x\n", 22)), "/data/");
  EXPECT_EQ(stored.Problem, Quoted(File.string()) +
                                ": OutputDir=/e\\x00x is no folder name (it holds a control character); "
                                "\"/data/\" is used instead.");
}

// Numbers 0 to 8 are accepted with the blanks around them trimmed, so " 3 " gives the still GIF.
// The values 9, 99, -1, nan, empty and 2.5 all fall back to the animated GIF with a problem. A
// missing key falls back without one.
TEST_F(StoredSettings, OutputFormatOutsideTheListFallsBackToAnimatedGif) {
  const struct {
    const char* Line;  // nullptr: no key
    int Format;
    bool Told;
  } cases[] = {
      {nullptr, ofAnimatedGif, false}, {"0", ofJpeg, false},         {"8", ofIco, false},
      {" 3 ", ofStillGif, false},      {"9", ofAnimatedGif, true},   {"99", ofAnimatedGif, true},
      {"-1", ofAnimatedGif, true},     {"nan", ofAnimatedGif, true}, {"", ofAnimatedGif, true},
      {"2.5", ofAnimatedGif, true},
  };
  for (const auto& c : cases) {
    const TSetupIni setup = Store(c.Line ? std::string("[Setup]\nOutputFormat=") + c.Line + "\n" : "[Setup]\n");
    const TStoredFormat stored = ReadStoredOutputFormat(setup);
    EXPECT_EQ(stored.Format, c.Format) << (c.Line ? c.Line : "missing");
    EXPECT_EQ(!stored.Problem.empty(), c.Told) << (c.Line ? c.Line : "missing");
  }
  EXPECT_EQ(ReadStoredOutputFormat(Store("[Setup]\nOutputFormat=nan\n")).Problem,
            Quoted(File.string()) +
                ": OutputFormat=nan is not a format number from 0 to 8; "
                "\"Animated GIF\" is used instead.");
}

// What an editor of another system saves is read whole.
TEST_F(StoredSettings, FileWithByteOrderMarkAndCrlfLinesIsRead) {
  // Neither the byte-order mark nor the CR endings may hide the section or stay in the values. The
  // folder still gains its slash, and 7 still reads as PNG.
  const TSetupIni setup = Store("\xEF\xBB\xBF[Setup]\r\nOutputDir=/media/gifs\r\nOutputFormat=7\r\n");
  EXPECT_EQ(ReadStoredOutputFolder(setup, "/data/").Folder, "/media/gifs/");
  EXPECT_EQ(ReadStoredOutputFormat(setup).Format, ofPng);
}

// With no keys, the level is 100 and the limit is 0. A level must be a whole number from 1 to 100,
// and a limit a whole number of zero or more. 99999999999999999999 exceeds the largest int64_t,
// about 9.2e18, so it is refused as well.
TEST_F(StoredSettings, SharedPaletteLevelAndLimitAreReadWithTheirChecks) {
  const struct {
    const char* Lines;
    int Level;
    int64_t MaxSize;
    bool Told;
  } cases[] = {
      {"", 100, 0, false},
      {"GifLevel=37\nGifMaxSize=8388608\n", 37, 8388608, false},
      {"GifLevel=1\nGifMaxSize=0\n", 1, 0, false},
      {"GifLevel=0\n", 100, 0, true},
      {"GifLevel=101\n", 100, 0, true},
      {"GifLevel=50.5\n", 100, 0, true},
      {"GifMaxSize=-1\n", 100, 0, true},
      {"GifMaxSize=8M\n", 100, 0, true},
      {"GifLevel=x\nGifMaxSize=99999999999999999999\n", 100, 0, true},
  };
  for (const auto& c : cases) {
    const TStoredGifLevel stored = ReadStoredGifLevel(Store(std::string("[Setup]\n") + c.Lines));
    EXPECT_EQ(stored.Level, c.Level) << c.Lines;
    EXPECT_EQ(stored.MaxSize, c.MaxSize) << c.Lines;
    EXPECT_EQ(!stored.Problem.empty(), c.Told) << c.Lines;
  }
  EXPECT_EQ(ReadStoredGifLevel(Store("[Setup]\nGifLevel=0\n")).Problem,
            Quoted(File.string()) + ": GifLevel=0 is not a level from 1 to 100; 100 is used instead.");
}

// The new keys join the file; the keys already there keep their values.
TEST_F(StoredSettings, SharedPaletteLevelAndLimitAreStoredBesideTheOtherKeys) {
  TSetupIni setup = Store("[Setup]\nOutputDir=/media/gifs\nOutputFormat=7\n");
  StoreGifLevel(setup, 42, 750 * 1024);
  // A second TSetupIni opened on the same file reads back the new level and limit, and the older
  // folder and format keys, from the disk.
  const TSetupIni again(File);
  const TStoredGifLevel stored = ReadStoredGifLevel(again);
  EXPECT_EQ(stored.Level, 42);
  EXPECT_EQ(stored.MaxSize, 750 * 1024);
  EXPECT_EQ(ReadStoredOutputFolder(again, "/data/").Folder, "/media/gifs/");
  EXPECT_EQ(ReadStoredOutputFormat(again).Format, ofPng);
}

}  // namespace
}  // namespace cw
