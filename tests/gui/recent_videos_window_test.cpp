// Recent videos in the real window's menu: kept in Setup.ini across starts,
// loaded when chosen, and a video that is gone is said so and taken off.

#include <gtest/gtest.h>

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <filesystem>

#include "fresh_home_window.h"
#include "gui/gui_events.h"
#include "settings/recent_videos.h"
#include "support/clip_fixtures.h"
#include "window_parts.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

class RecentVideosWindow : public test::FreshHomeWindow {
 protected:
  // A clip of its own in the test's home, named `name`.
  std::string ClipNamed(const std::string& name) {
    const fs::path copy = Home() / name;
    fs::copy_file(test::TestPatternClip("25", 1, "mp4", "64x48"), copy, fs::copy_options::overwrite_existing);
    return copy.string();
  }
  QMenu* Menu() const { return test::Part<QMenu>(*FForm, "RecentVideos"); }
  // The videos the menu offers, as their tooltips name them.
  QStringList Listed() const {
    QStringList paths;
    for (QAction* action : Menu()->actions())
      if (!action->toolTip().isEmpty() && action->toolTip().startsWith('/')) paths << action->toolTip();
    return paths;
  }
  QAction* EntryFor(const std::string& path) const {
    for (QAction* action : Menu()->actions())
      if (action->toolTip().toStdString() == path) return action;
    return nullptr;
  }
  QString Path() const { return test::Part<QLineEdit>(*FForm, "path")->text(); }
};

TEST_F(RecentVideosWindow, LoadedVideosAreListedNewestFirstAndKeptForTheNextStart) {
  const std::string a = ClipNamed("a.mp4"), b = ClipNamed("b & c.mp4"), d = ClipNamed("d.mp4");
  for (const std::string& clip : {a, b, d, b}) ASSERT_TRUE(Load(clip).isEmpty());
  const QStringList expected = {QString::fromStdString(b), QString::fromStdString(d), QString::fromStdString(a)};
  EXPECT_EQ(Listed(), expected);
  // A file that is no video is not remembered.
  Load(test::MakeFile("notes.mp4", "not a video"));
  EXPECT_EQ(Listed(), expected);

  Start();
  EXPECT_EQ(Listed(), expected);
  EXPECT_EQ(ReadRecentVideos(TSetupIni(DataFolder() / "Setup.ini")), (std::vector<std::string>{b, d, a}));
  // The "&" of a name shows as itself, not as a shortcut mark.
  EXPECT_TRUE(EntryFor(b)->text().contains("b && c.mp4")) << EntryFor(b)->text().toStdString();

  EntryFor(d)->trigger();
  QTest::qWait(50);  // the entry acts once its click has been reported
  EXPECT_EQ(Path().toStdString(), d);
  EXPECT_TRUE(FForm->Player().VideoLoaded());
  EXPECT_EQ(Listed().first().toStdString(), d);
}

TEST_F(RecentVideosWindow, AVideoThatIsGoneIsSaidSoAndTakenOffTheList) {
  const std::string a = ClipNamed("a.mp4"), gone = ClipNamed("gone.mp4");
  ASSERT_TRUE(Load(gone).isEmpty());
  ASSERT_TRUE(Load(a).isEmpty());
  fs::remove(gone);

  QStringList told;
  test::TModalAnswers answers([&](QWidget& modal) {
    told << test::MessageText(modal);
    test::Press(modal, QMessageBox::Ok);
  });
  EntryFor(gone)->trigger();
  QTest::qWait(100);
  ASSERT_EQ(told.size(), 1);
  EXPECT_EQ(told[0].toStdString(), "\"" + gone + "\" is no longer there. It has been taken off the recent videos.");
  EXPECT_EQ(Listed(), QStringList{QString::fromStdString(a)});
  EXPECT_EQ(ReadRecentVideos(TSetupIni(DataFolder() / "Setup.ini")), std::vector<std::string>{a});
  // The video shown stays.
  EXPECT_EQ(Path().toStdString(), a);
  EXPECT_TRUE(FForm->Player().VideoLoaded());
}

TEST_F(RecentVideosWindow, EntriesTakeNoClicksDuringARun) {
  const std::string a = ClipNamed("a.mp4");
  const std::string running = test::TestPatternClip("25", 10, "mp4", "160x120");
  ASSERT_TRUE(Load(a).isEmpty());
  ASSERT_TRUE(Load(running).isEmpty());
  FForm->Settings().OutputFolder = Home().string();
  bool seenDuringRun = false, enabledDuringRun = true;
  QTimer watch;
  QObject::connect(&watch, &QTimer::timeout, [&] {
    if (seenDuringRun || FForm->State() != TWindowState::Running) return;
    seenDuringRun = true;
    enabledDuringRun = EntryFor(a)->isEnabled();
    EntryFor(a)->trigger();
  });
  watch.start(1);
  test::TModalAnswers answers([&](QWidget& modal) { test::Press(modal, QMessageBox::No); });
  FForm->Run();
  watch.stop();
  QTest::qWait(50);
  ASSERT_TRUE(seenDuringRun);
  EXPECT_FALSE(enabledDuringRun);
  EXPECT_EQ(Path().toStdString(), running);
  EXPECT_TRUE(EntryFor(a)->isEnabled());
}

}  // namespace
}  // namespace cw
