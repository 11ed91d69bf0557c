#include "dialogs/size_form.h"
#include "dialog_driver.h"

#include <gtest/gtest.h>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>

namespace cw {
namespace {

using test::ClickOn;
using test::LoadedVideo;
using test::Retype;

// A Size dialog primed for a video and open over the settings a load leaves, as
// after a click on the size button.
struct TOpenSize {
  explicit TOpenSize(int width = 1280, int height = 720) {
    NewVideo(LoadedVideo(width, height, 25, 10));
    Open();
  }
  void NewVideo(const PlayerState& state) {
    State = state;
    Settings.SizeMode = smOriginalSize;
    Settings.OutputWidth = std::to_string(state.VideoWidth);
    Settings.OutputHeight = std::to_string(state.VideoHeight);
    Dialog.PrimeForVideo(State);
  }
  void Open() { Dialog.Open(Settings); }
  void UserDefined() { ClickOn(Dialog.RadioButton2); }
  std::pair<QString, QString> Size() const { return {Dialog.pic_width->text(), Dialog.pic_height->text()}; }
  // What the size card shows for the settings.
  QString Caption() const { return SizeCaption(Settings, State); }

  PlayerState State;
  ConversionSettings Settings;
  TForm_size Dialog;
};

TEST(SizeForm, DesignedDialog) {
  TForm_size dialog;
  EXPECT_EQ(dialog.windowTitle(), "Size");
  EXPECT_EQ(dialog.size(), QSize(352, 201));
  EXPECT_TRUE(dialog.RadioButton1->isChecked());
  EXPECT_EQ(dialog.pic_width->text(), "0");
  EXPECT_EQ(dialog.pic_height->text(), "0");
  EXPECT_FALSE(dialog.pic_width->isEnabled());
  EXPECT_TRUE(dialog.CheckBox1->isChecked());
  EXPECT_EQ(dialog.ComboBox1->currentIndex(), 1);
  EXPECT_EQ(dialog.ComboBox1->itemText(2), "Sawtooth");
  EXPECT_EQ(dialog.AspectRatio, 0.0);
}

TEST(SizeForm, LoadShowsTheVideoSizeAndItsProportion) {
  const struct {
    int width, height;
    const char* caption;
  } cases[] = {
      {1280, 720, "Constrain Proportion  1.78 : 1"},
      {640, 480, "Constrain Proportion  1.33 : 1"},
      {100, 200, "Constrain Proportion  .5 : 1"},
  };
  for (const auto& c : cases) {
    TOpenSize open(c.width, c.height);
    EXPECT_EQ(open.Size(), std::make_pair(QString::number(c.width), QString::number(c.height)));
    EXPECT_EQ(open.Dialog.CheckBox1->text(), c.caption);
    EXPECT_DOUBLE_EQ(open.Dialog.AspectRatio, static_cast<double>(c.width) / c.height);
    EXPECT_EQ(open.Caption(), QStringLiteral("%1 x %2").arg(c.width).arg(c.height));
  }
}

TEST(SizeForm, OriginalSizeLocksTheControlsAndUserDefinedOpensThem) {
  TOpenSize open;
  const QWidget* controls[] = {open.Dialog.Label1,    open.Dialog.pic_width,  open.Dialog.UpDown1,
                               open.Dialog.Label2,    open.Dialog.pic_height, open.Dialog.UpDown2,
                               open.Dialog.CheckBox1, open.Dialog.ComboBox1};
  for (const QWidget* control : controls) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  open.UserDefined();
  for (const QWidget* control : controls) EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  Retype(open.Dialog.pic_width, "320");
  ClickOn(open.Dialog.RadioButton1);
  EXPECT_EQ(open.Size(), std::make_pair(QString("1280"), QString("720")));
  EXPECT_FALSE(open.Dialog.pic_width->isEnabled());
}

TEST(SizeForm, ConstrainedEditsFollowEachOther) {
  TOpenSize open;  // 16:9
  open.UserDefined();
  Retype(open.Dialog.pic_width, "320");
  EXPECT_EQ(open.Dialog.pic_height->text(), "180");
  Retype(open.Dialog.pic_height, "90");
  EXPECT_EQ(open.Dialog.pic_width->text(), "160");
  // Halves go to the even neighbour: on a 4:1 video width 2 gives height 0.5 -> 0, width 6 gives 1.5 -> 2.
  TOpenSize wide(400, 100);
  wide.UserDefined();
  Retype(wide.Dialog.pic_width, "2");
  EXPECT_EQ(wide.Dialog.pic_height->text(), "0");
  Retype(wide.Dialog.pic_width, "6");
  EXPECT_EQ(wide.Dialog.pic_height->text(), "2");
  // Unchecked, the edits are free.
  ClickOn(open.Dialog.CheckBox1);
  EXPECT_EQ(open.Dialog.CheckBox1->text(), "Constrain Proportion");
  Retype(open.Dialog.pic_width, "500");
  EXPECT_EQ(open.Dialog.pic_height->text(), "90");
}

TEST(SizeForm, ZeroProportionLeavesHeightAloneUntilCheckedAgain) {
  TOpenSize open;
  open.UserDefined();
  ClickOn(open.Dialog.CheckBox1);  // off
  Retype(open.Dialog.pic_width, "0");
  ClickOn(open.Dialog.CheckBox1);  // on while the width reads 0
  EXPECT_EQ(open.Dialog.AspectRatio, 0.0);
  Retype(open.Dialog.pic_width, "50");
  EXPECT_EQ(open.Dialog.pic_height->text(), "720");
  Retype(open.Dialog.pic_height, "300");
  EXPECT_EQ(open.Dialog.pic_width->text(), "0");
  ClickOn(open.Dialog.CheckBox1);  // off
  Retype(open.Dialog.pic_width, "600");
  ClickOn(open.Dialog.CheckBox1);  // on: 600 / 300
  EXPECT_EQ(open.Dialog.CheckBox1->text(), "Constrain Proportion  2 : 1");
  Retype(open.Dialog.pic_width, "100");
  EXPECT_EQ(open.Dialog.pic_height->text(), "50");
}

TEST(SizeForm, UpDownsStepWholeNumbersAndStopAtOne) {
  const struct {
    const char* text;
    bool up;
    const char* result;
  } cases[] = {
      {"1", false, "1"}, {"", true, "1"},    {"5", false, "4"},    {"2", false, "1"},
      {"0", false, "1"}, {"abc", true, "1"}, {"639", true, "640"}, {"1.5", false, "1"},
  };
  TOpenSize open;
  open.UserDefined();
  ClickOn(open.Dialog.CheckBox1);  // free edits, so each step shows alone
  for (const auto& c : cases) {
    for (auto [edit, upDown] : {std::pair{open.Dialog.pic_width, open.Dialog.UpDown1},
                                std::pair{open.Dialog.pic_height, open.Dialog.UpDown2}}) {
      edit->setText(c.text);
      QTest::mouseClick(c.up ? upDown->UpButton() : upDown->DownButton(), Qt::LeftButton);
      EXPECT_EQ(edit->text(), c.result) << c.text << (c.up ? " up" : " down");
    }
  }
}

TEST(SizeForm, EditsTakeOnlyDigitsAndPoint) {
  TOpenSize open;
  open.UserDefined();
  ClickOn(open.Dialog.CheckBox1);
  Retype(open.Dialog.pic_width, "6a4-0 x.5");
  EXPECT_EQ(open.Dialog.pic_width->text(), "640.5");
  QTest::keyClick(open.Dialog.pic_width, Qt::Key_Backspace);
  QTest::keyClick(open.Dialog.pic_width, Qt::Key_Backspace);
  EXPECT_EQ(open.Dialog.pic_width->text(), "640");
}

TEST(SizeForm, CancelAndCloseBoxUndoTheOpening) {
  for (bool closeBox : {false, true}) {
    TOpenSize open;
    open.UserDefined();
    Retype(open.Dialog.pic_width, "320");
    ClickOn(open.Dialog.CheckBox1);
    open.Dialog.ComboBox1->setCurrentIndex(0);
    if (closeBox) open.Dialog.close();
    else QTest::mouseClick(open.Dialog.Button2, Qt::LeftButton);
    EXPECT_FALSE(open.Dialog.isVisible());
    // Nothing was stored: the next opening shows the settings as they were.
    open.Open();
    EXPECT_TRUE(open.Dialog.RadioButton1->isChecked());
    EXPECT_FALSE(open.Dialog.RadioButton2->isChecked());
    EXPECT_EQ(open.Size(), std::make_pair(QString("1280"), QString("720")));
    EXPECT_TRUE(open.Dialog.CheckBox1->isChecked());
    EXPECT_EQ(open.Dialog.CheckBox1->text(), "Constrain Proportion  1.78 : 1");
    EXPECT_FALSE(open.Dialog.pic_width->isEnabled());
    EXPECT_EQ(open.Dialog.ComboBox1->currentIndex(), 1);
    EXPECT_EQ(open.Caption(), "1280 x 720");
    // The restored check mark means what it shows: the edits are linked again.
    open.Open();
    open.UserDefined();
    Retype(open.Dialog.pic_width, "640");
    EXPECT_EQ(open.Dialog.pic_height->text(), "360");
  }
}

TEST(SizeForm, OkKeepsTheChoiceForTheRunAndTheButton) {
  TOpenSize open;
  open.UserDefined();
  Retype(open.Dialog.pic_width, "320");
  open.Dialog.ComboBox1->setCurrentIndex(2);
  QTest::mouseClick(open.Dialog.Button1, Qt::LeftButton);
  EXPECT_FALSE(open.Dialog.isVisible());
  EXPECT_EQ(open.Caption(), "320 x 180");
  const ConversionSettings& settings = open.Settings;
  EXPECT_EQ(settings.SizeMode, smUserDefined);
  EXPECT_EQ(settings.OutputWidth, "320");
  EXPECT_EQ(settings.OutputHeight, "180");
  EXPECT_EQ(settings.Interpolation, ipSawtooth);
  // A later opening closed without OK goes back to the confirmed state, not the first.
  open.Open();
  Retype(open.Dialog.pic_width, "64");
  open.Dialog.close();
  open.Open();
  EXPECT_EQ(open.Size(), std::make_pair(QString("320"), QString("180")));
  open.Dialog.close();
  // The caption shows the text as typed.
  open.Open();
  ClickOn(open.Dialog.CheckBox1);
  Retype(open.Dialog.pic_height, "");
  QTest::mouseClick(open.Dialog.Button1, Qt::LeftButton);
  EXPECT_EQ(open.Caption(), "320 x ");
}

TEST(SizeForm, ANewVideoResetsSizeButKeepsTheFilter) {
  TOpenSize open;
  open.UserDefined();
  Retype(open.Dialog.pic_width, "320");
  open.Dialog.ComboBox1->setCurrentIndex(0);
  QTest::mouseClick(open.Dialog.Button1, Qt::LeftButton);
  open.NewVideo(LoadedVideo(640, 480, 25, 4));
  EXPECT_TRUE(open.Dialog.RadioButton1->isChecked());
  EXPECT_EQ(open.Size(), std::make_pair(QString("640"), QString("480")));
  EXPECT_EQ(open.Dialog.CheckBox1->text(), "Constrain Proportion  1.33 : 1");
  EXPECT_EQ(open.Dialog.ComboBox1->currentIndex(), 0);
  EXPECT_EQ(open.Caption(), "640 x 480");
}

}  // namespace
}  // namespace cw
