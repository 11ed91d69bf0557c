/*
 * Tests TSetupIni on two levels. ReadFromText and WriteToText work on a file's text alone, and the
 * fixture's tests use Read and Write on a real file in a temporary folder. Reading matches section
 * and key regardless of case, trims blanks and strips surrounding quotes. Writing keeps the
 * byte-order mark, the line endings and the other sections. The file tests also check that a
 * finished Write leaves no temporary file behind, and that a failed one leaves the old contents
 * intact.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "settings/setup_ini.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

// One ReadFromText case. An empty expected value means the key is absent, which differs from a key
// that is present with an empty value.
struct ReadCase {
  const char* text;
  const char* section;
  const char* key;
  std::optional<std::string> expected;
};

TEST(SetupIni, ReadsLikeTheProfileRoutines) {
  const ReadCase cases[] = {
      {"[Setup]\nOutputDir=/home/a/\n", "Setup", "OutputDir", "/home/a/"},
      {"[setup]\r\n  outputdir =  /x/y/ \r\n", "Setup", "OutputDir", "/x/y/"},
      {"[Setup]\nOutputDir=\n", "Setup", "OutputDir", ""},
      {"[Setup]\nOutputDir=\"/with quotes/\"\n", "Setup", "OutputDir", "/with quotes/"},
      {"[Other]\nOutputDir=/no/\n[Setup]\nOutputFormat=3\n", "Setup", "OutputDir", std::nullopt},
      {"[Setup]\n;OutputDir=/commented/\n", "Setup", "OutputDir", std::nullopt},
      {"OutputDir=/before any section/\n", "Setup", "OutputDir", std::nullopt},
      {"[Setup]\nOutputDir=a=b\n", "Setup", "OutputDir", "a=b"},
      {"", "Setup", "OutputDir", std::nullopt},
      // Saved by editors of other systems: a byte-order mark and CRLF lines.
      {"\xEF\xBB\xBF[Setup]\r\nOutputFormat=7\r\nOutputDir=/w/\r\n", "Setup", "OutputDir", "/w/"},
  };
  for (const ReadCase& c : cases) EXPECT_EQ(TSetupIni::ReadFromText(c.text, c.section, c.key), c.expected) << c.text;
}

// In the third case the old lower-case line is replaced by one spelled the way Write was given it.
// In the fourth, the new key goes after the section's last key, ahead of the blank line before
// [Other].
TEST(SetupIni, WriteReplacesInPlaceAppendsToItsSectionOrAddsTheSection) {
  struct WriteCase {
    const char* before;
    const char* after;
  } cases[] = {
      {"", "[Setup]\nOutputFormat=5\n"},
      {"[Setup]\nOutputDir=/a/\n", "[Setup]\nOutputDir=/a/\nOutputFormat=5\n"},
      {"[Setup]\noutputformat=2\nOutputDir=/a/\n", "[Setup]\nOutputFormat=5\nOutputDir=/a/\n"},
      {"; mine\n[Setup]\nOutputDir=/a/\n\n[Other]\nk=v\n",
       "; mine\n[Setup]\nOutputDir=/a/\nOutputFormat=5\n\n[Other]\nk=v\n"},
      {"[Other]\nk=v\n", "[Other]\nk=v\n[Setup]\nOutputFormat=5\n"},
      {"\xEF\xBB\xBF[Setup]\r\nOutputFormat=2\r\nOutputDir=/a/\r\n",
       "\xEF\xBB\xBF[Setup]\r\nOutputFormat=5\r\nOutputDir=/a/\r\n"},
  };
  for (const WriteCase& c : cases)
    EXPECT_EQ(TSetupIni::WriteToText(c.before, "Setup", "OutputFormat", "5"), c.after) << c.before;
}

class SetupIniFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test's name keep test processes, and the tests within one, in
    // separate folders.
    folder = fs::temp_directory_path() / ("setup_ini_" + std::to_string(::getpid()) + "_" +
                                          ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(folder);
    fs::create_directories(folder);
  }
  void TearDown() override { fs::remove_all(folder); }

  static std::string Contents(const fs::path& file) {
    std::ifstream in(file);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }
  // Counts every entry in the folder, so that a temporary file left beside Setup.ini would show
  // up.
  size_t EntriesIn(const fs::path& dir) const { return std::distance(fs::directory_iterator(dir), {}); }

  fs::path folder;
};

TEST_F(SetupIniFile, FirstWriteCreatesTheFileAndReadsBack) {
  TSetupIni ini(folder / "Setup.ini");
  // Reading a file that does not exist gives no value and does not create the file.
  EXPECT_FALSE(ini.Read("Setup", "OutputDir"));
  EXPECT_FALSE(fs::exists(folder / "Setup.ini"));
  ini.Write("Setup", "OutputDir", "/videos/out/");
  ini.Write("Setup", "OutputFormat", "0");
  EXPECT_EQ(ini.Read("Setup", "OutputDir"), "/videos/out/");
  EXPECT_EQ(ini.Read("Setup", "OutputFormat"), "0");
  EXPECT_EQ(EntriesIn(folder), 1u) << "no temporary file is left beside the settings";
}

TEST_F(SetupIniFile, FailedWriteKeepsTheOldFileAndLeavesNoTemporary) {
  const fs::path file = folder / "Setup.ini";
  { std::ofstream(file) << "[Setup]\nOutputDir=/old/\n"; }
  // A directory where the rename must land makes the final step fail after the
  // new contents were written out.
  const fs::path blocked = folder / "blocked.ini";
  // A directory under the target's name makes Write's final rename fail. Write must then throw,
  // and the real Setup.ini and the folder's two entries must stay as they were.
  fs::create_directory(blocked);
  TSetupIni blockedIni(blocked);
  EXPECT_THROW(blockedIni.Write("Setup", "OutputDir", "/new/"), std::runtime_error);
  EXPECT_EQ(Contents(file), "[Setup]\nOutputDir=/old/\n");
  EXPECT_EQ(EntriesIn(folder), 2u) << "only Setup.ini and the blocking folder";

  TSetupIni missingFolder(folder / "no such folder" / "Setup.ini");
  try {
    missingFolder.Write("Setup", "OutputDir", "/new/");
    FAIL() << "writing into a missing folder must fail";
  } catch (const std::runtime_error& error) {
    // The exception's text must carry the system's reason for the failed open, checked here by its
    // usual wording.
    EXPECT_NE(std::string(error.what()).find("No such file or directory"), std::string::npos) << error.what();
  }
}

}  // namespace
}  // namespace cw
