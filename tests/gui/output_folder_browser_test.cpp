// The real window's output-folder browser opens at the current output folder.

#include <gtest/gtest.h>

#include <QDir>
#include <QFileDialog>
#include <filesystem>
#include <fstream>

#include "controls/kvt_button.h"
#include "fresh_home_window.h"
#include "gui/gui_events.h"
#include "window_parts.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

// For each stored output folder, writes it to Setup.ini, starts the window, clicks the browse
// button and records where the file dialog opens before rejecting it: an existing folder opens as
// is, a missing one falls back to its nearest existing parent, and an empty setting opens the data
// folder.
class OutputFolderBrowser : public test::FreshHomeWindow {};

TEST_F(OutputFolderBrowser, OpensAtTheCurrentOutputFolderOrTheNearestFolderOfItThatIsThere) {
  fs::create_directories(Home() / "gifs" / "summer");
  const struct {
    std::string Stored;
    std::string Opened;
  } cases[] = {
      {(Home() / "gifs" / "summer").string(), (Home() / "gifs" / "summer").string()},
      {(Home() / "gifs" / "gone" / "deeper").string(), (Home() / "gifs").string()},
      {"", DataFolder().string()},  // no folder: the data folder
  };
  for (const auto& c : cases) {
    // Rewritten before each Start so each case reads only its own OutputDir.
    std::ofstream(DataFolder() / "Setup.ini") << "[Setup]\nOutputDir=" << c.Stored << "\n";
    Start();
    QString opened;
    test::TModalAnswers answers([&](QWidget& modal) {
      auto* browser = qobject_cast<QFileDialog*>(&modal);
      ASSERT_NE(browser, nullptr);
      opened = browser->directory().absolutePath();
      browser->reject();
    });
    test::Click(*test::Part<TKVTButton>(*FForm, "KVTButton1"));
    EXPECT_EQ(opened, QDir(QString::fromStdString(c.Opened)).absolutePath()) << c.Stored;
  }
}

}  // namespace
}  // namespace cw
