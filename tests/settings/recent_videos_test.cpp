/*
 * Checks the recent-videos list at two levels. WithRecentVideo builds the new order in memory.
 * StoreRecentVideos and ReadRecentVideos carry a list through a TSetupIni file. The fixture gives
 * each file test its own empty temporary folder, so there is no Setup.ini until a test writes one.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "settings/recent_videos.h"

namespace cw {
namespace {

namespace fs = std::filesystem;
using TList = std::vector<std::string>;

// Each case traces one load. With eight entries /1 to /8, loading /9 puts it first and pushes /8
// off the end. Loading /8 moves it to the front without a duplicate, so the list stays at eight.
TEST(RecentVideos, ALoadedVideoGoesFirstOnceAndTheOldestFallsOffAfterEight) {
  const struct {
    TList Before;
    std::string Loaded;
    TList After;
  } cases[] = {
      {{}, "/v/a.mp4", {"/v/a.mp4"}},
      {{"/v/a.mp4", "/v/b.mp4"}, "/v/c.mp4", {"/v/c.mp4", "/v/a.mp4", "/v/b.mp4"}},
      {{"/v/a.mp4", "/v/b.mp4", "/v/c.mp4"}, "/v/b.mp4", {"/v/b.mp4", "/v/a.mp4", "/v/c.mp4"}},
      {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}, "/9", {"/9", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
      {{"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"}, "/8", {"/8", "/1", "/2", "/3", "/4", "/5", "/6", "/7"}},
      // A name an INI line cannot hold is not kept; the list stays as it was.
      {{"/v/a.mp4"}, "/v/two\nlines.mp4", {"/v/a.mp4"}},
      {{"/v/a.mp4"}, "", {"/v/a.mp4"}},
  };
  for (const auto& c : cases) EXPECT_EQ(WithRecentVideo(c.Before, c.Loaded), c.After) << c.Loaded;
}

class RecentVideosFile : public ::testing::Test {
 protected:
  void SetUp() override {
    // The folder name joins the run's random seed and the test's name. Calling remove_all first
    // clears anything an earlier run left there.
    FFolder =
        fs::temp_directory_path() / ("cw-recent-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
                                     "-" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(FFolder);
    fs::create_directories(FFolder);
  }
  void TearDown() override { fs::remove_all(FFolder); }
  fs::path File() const { return FFolder / "Setup.ini"; }
  std::string Text() const {
    std::ifstream in(File(), std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
  }

  fs::path FFolder;
};

// Names of the shapes people give files come back as they were stored: blanks at
// either end, quotes, "=", INI comment characters, non-ASCII.
TEST_F(RecentVideosFile, EveryNameComesBackAsStoredAndTheOtherSettingsStay) {
  // Other keys are written first, so the test also shows that storing the list leaves them
  // untouched.
  std::ofstream(File()) << "[Setup]\nOutputDir=/srv/gifs/\nOutputFormat=7\n";
  const TList list = {" leading blank.mp4", "/v/trailing blank.mp4 ", "\"quoted\".mp4", "/v/a=b.mp4", ";semicolon.mp4",
                      "#hash.mp4",          "/v/Été à Zürich.mkv"};
  TSetupIni setup(File());
  StoreRecentVideos(setup, list);
  EXPECT_EQ(ReadRecentVideos(setup), list);
  EXPECT_EQ(setup.Read("Setup", "OutputDir"), "/srv/gifs/");
  EXPECT_EQ(setup.Read("Setup", "OutputFormat"), "7");
}

TEST_F(RecentVideosFile, AShorterListLeavesNoEntryOfTheLongerOneBehind) {
  TSetupIni setup(File());
  StoreRecentVideos(setup, {"/1", "/2", "/3", "/4", "/5", "/6", "/7", "/8"});
  // Going from eight entries down to seven must drop the stored eighth one, or reading would bring
  // it back.
  StoreRecentVideos(setup, WithoutRecentVideo(ReadRecentVideos(setup), "/4"));
  EXPECT_EQ(ReadRecentVideos(setup), (TList{"/1", "/2", "/3", "/5", "/6", "/7", "/8"}));
  StoreRecentVideos(setup, {});
  EXPECT_EQ(ReadRecentVideos(setup), TList{});
}

// A list edited by hand: gaps, repeats and entries past the eighth key.
TEST_F(RecentVideosFile, ReadingSkipsGapsAndRepeatsAndStopsAtEight) {
  // Video2 is empty and Video3 repeats Video1, so both are skipped. Video4 comes back without its
  // quotes. Video9 lies past the eight keys that are read.
  std::ofstream(File()) << "[RecentVideos]\nVideo1=/a.mp4\nVideo2=\nVideo3=/a.mp4\nVideo4=\"/b.mp4\"\n"
                           "Video9=/ninth.mp4\n";
  EXPECT_EQ(ReadRecentVideos(TSetupIni(File())), (TList{"/a.mp4", "/b.mp4"}));
  // A settings file that does not exist reads as an empty list.
  EXPECT_EQ(ReadRecentVideos(TSetupIni(FFolder / "missing.ini")), TList{});
}

}  // namespace
}  // namespace cw
