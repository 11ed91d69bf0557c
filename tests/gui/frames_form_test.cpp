#include "dialogs/frames_form.h"
#include "common/number_text.h"
#include "controls/up_down.h"
#include "dialog_driver.h"
#include "window_parts.h"

#include <gtest/gtest.h>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <clocale>

namespace cw {
namespace {

using test::LoadedVideo;
using test::Retype;

// A Frames dialog primed for a video and open over the settings, as after a
// click on the frames button.
struct TOpenFrames {
  explicit TOpenFrames(PlayerState state = LoadedVideo(640, 360, 25, 10)) : State(state) {
    Settings.StartTime = State.StartTime;
    Settings.EndTime = State.EndTime;
    Dialog.PrimeForVideo(State);
    Open();
  }
  void Open() { Dialog.Open(Settings); }
  // What the frames card shows for the settings.
  QString Caption() const { return QString::number(Settings.OutputFrameCount()); }
  void Up() { QTest::mouseClick(test::Part<TUpDown>(Dialog, "UpDown1")->UpButton(), Qt::LeftButton); }
  void Down() { QTest::mouseClick(test::Part<TUpDown>(Dialog, "UpDown1")->DownButton(), Qt::LeftButton); }
  // The rate edit, the output count and OK, found by their designed names.
  QLineEdit* Rate() const { return test::Part<QLineEdit>(Dialog, "IPS"); }
  QString Count() const { return test::Part<QLabel>(Dialog, "Label1")->text(); }
  QPushButton* Ok() const { return test::Part<QPushButton>(Dialog, "Button1"); }

  PlayerState State;
  ConversionSettings Settings;
  TForm_frames Dialog;
};

// Restores the C locale's numbers when a test changed them.
struct TLocaleGuard {
  ~TLocaleGuard() { std::setlocale(LC_NUMERIC, "C"); }
};

TEST(FramesForm, DesignedDialogAndLoad) {
  TForm_frames designed;
  EXPECT_EQ(designed.windowTitle(), "Frames");
  EXPECT_EQ(designed.size(), QSize(272, 145));
  EXPECT_EQ(test::Part<QLineEdit>(designed, "IPS")->text(), "1");
  EXPECT_TRUE(test::Part<QLabel>(designed, "Label2")->font().bold());

  TOpenFrames open;
  EXPECT_EQ(test::Part<QLabel>(open.Dialog, "Label2")->text(), "Total frames: 250");
  EXPECT_EQ(open.Count(), "Output frames: 10");
  EXPECT_EQ(open.Caption(), "10");
}

TEST(FramesForm, OutputFramesFollowTheRateAsTyped) {
  const struct {
    double workSeconds;
    const char* rate;
    const char* label;
  } cases[] = {
      {1.25, "2", "Output Frames:2"},                                 // 2.5 goes to the even neighbour
      {1.75, "2", "Output Frames:4"},                                 // 3.5 too
      {10, "0.3", "Output Frames:3"}, {10, "", "Output Frames:10"},   // unparsable counts as 1 per second
      {10, ".", "Output Frames:10"},  {0.2, "2", "Output Frames:0"},  // shorter than half an interval
  };
  for (const auto& c : cases) {
    PlayerState state = LoadedVideo(640, 360, 25, 10);
    state.EndTime = static_cast<int64_t>(c.workSeconds * 1e6);
    TOpenFrames open(state);
    Retype(open.Rate(), c.rate);
    EXPECT_EQ(open.Count(), c.label) << c.workSeconds << " s at " << c.rate;
  }
}

TEST(FramesForm, TheCountUsesTheWorkRangeOfTheMoment) {
  TOpenFrames open;
  open.State.StartTime = 2'000'000;  // the markers moved after the load
  open.State.EndTime = 6'000'000;
  Retype(open.Rate(), "3");
  EXPECT_EQ(open.Count(), "Output Frames:12");
}

TEST(FramesForm, UpDownStepsATenthBetweenATenthAndTheFrameRate) {
  const struct {
    const char* start;
    bool up;
    int clicks;
    const char* result;
  } cases[] = {
      {"1.1", true, 1, "1.2"},                             // written with 15 significant digits
      {"24.85", true, 5, "25"},                            // stops at the video's whole frame rate
      {"30", true, 1, "25"},    {"0.3", false, 5, "0.1"},  // stops at a tenth
      {"0.1", false, 1, "0.1"}, {"abc", true, 1, "0.1"},   // unparsable counts as 0 here
      {"abc", false, 1, "0.1"}, {"2", false, 3, "1.7"},
  };
  for (const auto& c : cases) {
    TOpenFrames open;
    open.Rate()->setText(c.start);
    for (int i = 0; i < c.clicks; ++i) c.up ? open.Up() : open.Down();
    EXPECT_EQ(open.Rate()->text(), c.result) << c.start << (c.up ? " up" : " down");
    EXPECT_EQ(open.Count(), QStringLiteral("Output Frames:%1").arg(open.Dialog.OutputFrameCount()));
  }
}

TEST(FramesForm, RateTakesOnlyDigitsAndPoint) {
  TOpenFrames open;
  Retype(open.Rate(), "2,a5-.5e");
  EXPECT_EQ(open.Rate()->text(), "25.5");
}

TEST(FramesForm, CommaLocaleTypesAndStepsInItsOwnForm) {
  TLocaleGuard guard;
  if (!std::setlocale(LC_NUMERIC, "de_DE.UTF-8")) GTEST_SKIP() << "no comma locale installed";
  TOpenFrames open;
  Retype(open.Rate(), "1.5");  // the user types "."; it goes in as the separator
  EXPECT_EQ(open.Rate()->text(), "1,5");
  EXPECT_EQ(open.Count(), "Output Frames:15");
  Retype(open.Rate(), "2,5");  // the separator itself is taken too
  EXPECT_EQ(open.Count(), "Output Frames:25");
  open.Up();
  EXPECT_EQ(open.Rate()->text(), "2,6");
  QTest::mouseClick(open.Ok(), Qt::LeftButton);
  const ConversionSettings& settings = open.Settings;
  EXPECT_EQ(settings.ImagesPerSecondValue(), 2.6);
  EXPECT_EQ(settings.FrameStep(), 384'615);
}

TEST(FramesForm, OkRefusesARateOutsideATenthToTheFrameRateAndKeepsTheDialogOpen) {
  for (const char* rate : {"", ".", "0", "0.05", "25.01", "26", "1.2.3"}) {
    SCOPED_TRACE(testing::Message() << "rate \"" << rate << "\"");
    TOpenFrames open;  // 25 fps, 10 s
    Retype(open.Rate(), rate);
    const test::TRefusal refusal = test::PressAndAnswer(open.Dialog, open.Ok());
    EXPECT_EQ(refusal.Text, "Images per second must be a number from 0.1 to 25.");
    EXPECT_EQ(refusal.Parent, &open.Dialog);
    EXPECT_TRUE(open.Dialog.isVisible());
    EXPECT_EQ(open.Settings.ImagesPerSecond, "1");
    EXPECT_EQ(open.Caption(), "10");
  }
  // Both ends of the range are taken, and stored by the same opening's OK.
  for (const char* rate : {"0.1", "25"}) {
    TOpenFrames open;
    Retype(open.Rate(), "");
    EXPECT_TRUE(test::PressAndAnswer(open.Dialog, open.Ok()).Shown);
    Retype(open.Rate(), rate);
    EXPECT_FALSE(test::PressAndAnswer(open.Dialog, open.Ok()).Shown) << rate;
    EXPECT_FALSE(open.Dialog.isVisible());
    EXPECT_EQ(open.Settings.ImagesPerSecond, rate);
  }
}

TEST(FramesForm, CloseBoxStoresNothingAndOkKeeps) {
  TOpenFrames open;
  Retype(open.Rate(), "4");
  open.Dialog.close();
  EXPECT_EQ(open.Settings.ImagesPerSecond, "1");
  open.Open();
  EXPECT_EQ(open.Rate()->text(), "1");
  EXPECT_EQ(open.Count(), "Output frames: 10");
  EXPECT_EQ(open.Caption(), "10");

  Retype(open.Rate(), "2.5");
  QTest::mouseClick(open.Ok(), Qt::LeftButton);
  EXPECT_FALSE(open.Dialog.isVisible());
  EXPECT_EQ(open.Rate()->text(), "2.5");
  EXPECT_EQ(open.Caption(), "25");
  EXPECT_EQ(open.Settings.ImagesPerSecond, "2.5");
  // A new video keeps the rate.
  const PlayerState next = LoadedVideo(320, 240, 30, 4);
  open.Dialog.PrimeForVideo(next);
  EXPECT_EQ(open.Rate()->text(), "2.5");
  EXPECT_EQ(test::Part<QLabel>(open.Dialog, "Label2")->text(), "Total frames: 120");
  EXPECT_EQ(open.Count(), "Output frames: 10");
}

}  // namespace
}  // namespace cw
