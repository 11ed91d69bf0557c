// The main window's keys, pressed on the real window: picture steps, the start
// and end points, Run, and what each state of the window refuses.

#include <gtest/gtest.h>

#include <QAction>
#include <QFileDialog>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QTimer>
#include <filesystem>
#include <vector>

#include "common/byte_size_text.h"
#include "controls/kvt_button.h"
#include "fresh_home_window.h"
#include "gui/gui_events.h"
#include "player/timeline_geometry.h"
#include "player_window_fixture.h"
#include "support/clip_fixtures.h"
#include "window_parts.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

class WindowKeys : public test::FreshHomeWindow {
 protected:
  int64_t Pts() const { return FForm->Decoder().FrameInfo().PTS; }
  const PlayerState& State() const { return FForm->Player(); }
  int Track() const { return test::Part<QLabel>(*FForm, "Image9")->width(); }
  int Bar() const { return test::Part<QLabel>(*FForm, "Image_pro")->width(); }
  QString Tip(const char* label) const { return test::Part<QLabel>(*FForm, label)->toolTip(); }
};

// Left lands on the picture before the one shown, also where the pictures'
// spacing is not a whole number of microseconds or differs from the frame
// duration the program derives, and where it must decode on from an earlier
// key picture.
TEST_F(WindowKeys, LeftAndRightStepOnePictureWhilePaused) {
  const struct {
    const char* Name;
    std::string Clip;
  } clips[] = {
      {"25 per second, every picture a key picture", test::PlayerClip()},
      // Counted as 25 per second (rates above 30 are), so FrameDuration is 2.4 pictures long.
      {"60 per second, a key picture every 30, B pictures",
       test::MakeClip("-f lavfi -i testsrc2=s=64x48:r=60 -t 2 -c:v libx264 -preset ultrafast -g 30 -bf 2 "
                      "-pix_fmt yuv420p",
                      "mp4")},
      {"29.97 per second, a key picture every 12, B pictures",
       test::MakeClip("-f lavfi -i testsrc2=s=64x48:r=30000/1001 -t 2 -c:v libx264 -preset ultrafast -g 12 -bf 2 "
                      "-pix_fmt yuv420p",
                      "mp4")},
  };
  for (const auto& c : clips) {
    ASSERT_TRUE(Load(c.Clip).isEmpty()) << c.Name;
    ASSERT_EQ(Pts(), 0) << c.Name;
    Key(Qt::Key_Left);  // nothing before the first picture
    EXPECT_EQ(Pts(), 0) << c.Name;

    std::vector<int64_t> forward = {Pts()};
    for (int i = 0; i < 20; ++i) {
      Key(Qt::Key_Right);
      forward.push_back(Pts());
      EXPECT_GT(forward.back(), forward[forward.size() - 2]) << c.Name << " step " << i;
      EXPECT_EQ(State().TimelinePos, Pts()) << c.Name;
      EXPECT_EQ(Bar(), ProgressBarWidth(State(), Track(), Pts())) << c.Name;
    }
    for (size_t i = forward.size() - 1; i > 0; --i) {
      Key(Qt::Key_Left);
      EXPECT_EQ(Pts(), forward[i - 1]) << c.Name << " back from " << forward[i];
      EXPECT_EQ(Bar(), ProgressBarWidth(State(), Track(), Pts())) << c.Name;
    }
  }
}

TEST_F(WindowKeys, IAndOSetThePointsAtThePictureShownAndHomeAndEndGoThere) {
  ASSERT_TRUE(Load(test::PlayerClip()).isEmpty());  // 2 s, 25 per second
  for (int i = 0; i < 12; ++i) Key(Qt::Key_Right);
  ASSERT_EQ(Pts(), 480000);
  Key(Qt::Key_I);
  EXPECT_EQ(State().StartTime, 480000);
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Label9")->text(), "Start point: 00:00:00");
  EXPECT_EQ(Tip("Label9"), "Start point: 00:00:00:480");
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Panel1")->x(), StartMarkerLeft(State(), Track(), 480000));

  for (int i = 0; i < 20; ++i) Key(Qt::Key_Right);
  ASSERT_EQ(Pts(), 1280000);
  Key(Qt::Key_O);
  EXPECT_EQ(State().EndTime, 1280000);
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Label12")->text(), "End point: 00:00:01");
  EXPECT_EQ(Tip("Label12"), "End point: 00:00:01:280");
  EXPECT_EQ(test::Part<QLabel>(*FForm, "Panel2")->x(), EndMarkerLeft(State(), Track(), 1280000));
  // One image per second over 0.8 s.
  EXPECT_EQ(test::Part<TKVTButton>(*FForm, "KVTButton7")->MYText(), "1");

  Key(Qt::Key_Home);
  EXPECT_EQ(Pts(), 480000);
  EXPECT_EQ(Bar(), ProgressBarWidth(State(), Track(), 480000));
  Key(Qt::Key_End);
  EXPECT_EQ(Pts(), 1280000);
  EXPECT_EQ(Bar(), ProgressBarWidth(State(), Track(), 1280000));

  // The start stays before the end and the end after the start.
  Key(Qt::Key_I);
  EXPECT_EQ(State().StartTime, 480000);
  Key(Qt::Key_Home);
  Key(Qt::Key_Left);
  Key(Qt::Key_O);
  EXPECT_EQ(State().EndTime, 1280000);
  // Next, after the keys moved the preview, goes on from the end point.
  test::Click(*test::Part<TKVTButton>(*FForm, "NEXT_BUTTON"));
  EXPECT_GE(Pts(), 1280000);
}

TEST_F(WindowKeys, NoKeyActsBeforeALoad) {
  QStringList modals;
  test::TModalAnswers answers([&](QWidget& modal) {
    modals << modal.metaObject()->className();
    static_cast<QDialog&>(modal).reject();
  });
  for (int key : {int(Qt::Key_Space), int(Qt::Key_Left), int(Qt::Key_Right), int(Qt::Key_Home), int(Qt::Key_End),
                  int(Qt::Key_I), int(Qt::Key_O)})
    Key(key);
  Key(Qt::Key_Return, Qt::ControlModifier);
  EXPECT_EQ(FForm->State(), TWindowState::NoVideo);
  EXPECT_TRUE(State().PlaybackIdle);
  EXPECT_EQ(State().StartTime, 0);
  EXPECT_TRUE(modals.isEmpty()) << modals.join(' ').toStdString();
  // Open is offered.
  Key(Qt::Key_O, Qt::ControlModifier);
  QTest::qWait(100);
  EXPECT_EQ(modals, QStringList{"QFileDialog"});
}

// While playing: no Run, no picture steps; the points may be set and the
// preview sent to them.
TEST_F(WindowKeys, WhilePlayingRunAndPictureStepsAreRefused) {
  ASSERT_TRUE(Load(test::PlayerClip("64x48", 4)).isEmpty());
  FForm->Settings().OutputFolder = Home().string();
  TWindowState during{};
  int64_t startSet = -1;
  QTimer::singleShot(300, FForm.get(), [&] {
    during = FForm->State();
    Key(Qt::Key_Return, Qt::ControlModifier);
    Key(Qt::Key_Left);
    Key(Qt::Key_I);
    startSet = State().StartTime;
    Key(Qt::Key_Space);  // pause: the loop ends
  });
  Key(Qt::Key_Space);
  EXPECT_EQ(during, TWindowState::Playing);
  EXPECT_TRUE(State().PlaybackIdle);
  EXPECT_FALSE(fs::exists(Home() / "OutputPics"));
  EXPECT_GT(startSet, 0);  // set while playing, at the picture then shown
}

// Ctrl+Enter (the main or the keypad key) runs; the finish question says what
// the run made and how big it is.
TEST_F(WindowKeys, CtrlEnterRunsAndTheFinishQuestionGivesTheResultsSize) {
  ASSERT_TRUE(Load(test::TestPatternClip("25", 3, "mp4", "161x91")).isEmpty());
  const struct {
    int Format;
    int Key;
    Qt::KeyboardModifiers Modifiers;
  } cases[] = {
      {ofAnimatedGif, Qt::Key_Return, Qt::ControlModifier},
      {ofPng, Qt::Key_Enter, Qt::ControlModifier | Qt::KeypadModifier},
  };
  for (const auto& c : cases) {
    const fs::path folder = Home() / ("out" + std::to_string(c.Format));
    fs::create_directory(folder);
    FForm->Settings().OutputFolder = folder.string();
    FForm->Settings().OutputFormat = c.Format;
    QString asked, told;
    test::TModalAnswers answers([&](QWidget& modal) {
      if (auto* box = qobject_cast<QMessageBox*>(&modal)) {
        asked = box->text();
        told = box->informativeText();
      }
      test::Press(modal, QMessageBox::No);
      test::Press(modal, QMessageBox::Ok);
    });
    Key(c.Key, c.Modifiers);
    EXPECT_EQ(asked.toStdString(), "Task has been finished.\nDo you want to open output folder?");
    std::vector<fs::path> written;
    uintmax_t total = 0;
    for (const auto& entry : fs::directory_iterator(folder / "OutputPics")) {
      written.push_back(entry.path());
      total += entry.file_size();
    }
    ASSERT_EQ(written.size(), c.Format == ofAnimatedGif ? 1u : 3u);
    const std::string expected = written.size() == 1
                                     ? written[0].filename().string() + ": " + ByteSizeText(static_cast<int64_t>(total))
                                     : "3 files: " + ByteSizeText(static_cast<int64_t>(total)) + " in all";
    EXPECT_EQ(told.toStdString(), expected);
  }
}

TEST_F(WindowKeys, TheMenuListsTheKeys) {
  test::Click(*test::Part<TKVTButton>(*FForm, "KVTButton3"));
  auto* menu = test::Part<QMenu>(*FForm, "PopupMenu");
  auto* keys = test::Part<QMenu>(*FForm, "KeyboardMenu");
  ASSERT_TRUE(menu && keys);
  QStringList listed;
  for (QMenu* m : {menu, keys})
    for (QAction* action : m->actions())
      if (!action->shortcut().isEmpty()) listed << action->shortcut().toString();
  listed.sort();
  QStringList expected = {"Ctrl+O", "Space", "Left", "Right", "Home", "End", "I", "O", "Ctrl+Return", "F1"};
  expected.sort();
  EXPECT_EQ(listed, expected);
  menu->close();
}

}  // namespace
}  // namespace cw
