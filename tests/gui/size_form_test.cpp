/*
 * These tests drive the Size dialog through its radio buttons, linked width and height edits,
 * up-down arrows, filter list and OK and Cancel buttons, and check it against the
 * ConversionSettings it opens over. TOpenSize sets things up the way a video load does. It fills a
 * PlayerState, seeds Settings with original-size mode and the video's own size as text, primes the
 * dialog with PrimeForVideo, and only then opens it over Settings. Tests read the dialog back
 * through its designed control names, and read the size card through SizeCaption. OK writes into
 * Settings, while Cancel or the close box leaves Settings untouched, so the next Open shows the
 * earlier state again.
 */
#include "dialogs/size_form.h"
#include "controls/up_down.h"
#include "dialog_driver.h"
#include "window_parts.h"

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
  // Defaults to a 1280x720 video, which has a 16:9 proportion. Construction primes the dialog and
  // opens it at once, so each test starts with the dialog showing.
  explicit TOpenSize(int width = 1280, int height = 720) {
    NewVideo(LoadedVideo(width, height, 25, 10));
    Open();
  }
  // Acts like a fresh load: the mode goes back to original size and the output size becomes the
  // video size as decimal text, so 640x480 gives "640" and "480". Interpolation is not touched,
  // which is why a filter confirmed earlier survives a new video.
  void NewVideo(const PlayerState& state) {
    State = state;
    Settings.SizeMode = smOriginalSize;
    Settings.OutputWidth = std::to_string(state.VideoWidth);
    Settings.OutputHeight = std::to_string(state.VideoHeight);
    Dialog.PrimeForVideo(State);
  }
  // Each call reopens the dialog over whatever Settings holds now, so reopening is how tests see
  // what OK or Cancel left stored.
  void Open() { Dialog.Open(Settings); }
  // Selecting RadioButton2 (user-defined size) is what enables the size controls.
  void UserDefined() { ClickOn(Control<QRadioButton>("RadioButton2")); }
  // Width and height text as one pair, so a single comparison checks both fields.
  std::pair<QString, QString> Size() const { return {Width()->text(), Height()->text()}; }
  // The dialog's controls, found by their designed names.
  template <class T>
  T* Control(const char* name) const {
    return test::Part<T>(Dialog, name);
  }
  QLineEdit* Width() const { return Control<QLineEdit>("pic_width"); }
  QLineEdit* Height() const { return Control<QLineEdit>("pic_height"); }
  QCheckBox* Constrain() const { return Control<QCheckBox>("CheckBox1"); }
  QComboBox* Filter() const { return Control<QComboBox>("ComboBox1"); }
  // Clicks a push button by its object name; the tests use Button1 as OK and Button2 as Cancel.
  void Press(const char* button) { QTest::mouseClick(Control<QPushButton>(button), Qt::LeftButton); }
  // What the size card shows for the settings.
  QString Caption() const { return SizeCaption(Settings, State); }

  PlayerState State;
  // Settings is what Open reads and OK writes; tests inspect its fields directly to see what was
  // stored.
  ConversionSettings Settings;
  TForm_size Dialog;
};

// Before any video is primed, both fields read "0", the proportion is 0.0, Constrain starts
// checked and the filter sits at index 1.
TEST(SizeForm, DesignedDialog) {
  TForm_size dialog;
  EXPECT_EQ(dialog.windowTitle(), "Size");
  EXPECT_EQ(dialog.size(), QSize(352, 201));
  EXPECT_TRUE(test::Part<QRadioButton>(dialog, "RadioButton1")->isChecked());
  EXPECT_EQ(test::Part<QLineEdit>(dialog, "pic_width")->text(), "0");
  EXPECT_EQ(test::Part<QLineEdit>(dialog, "pic_height")->text(), "0");
  EXPECT_FALSE(test::Part<QLineEdit>(dialog, "pic_width")->isEnabled());
  EXPECT_TRUE(test::Part<QCheckBox>(dialog, "CheckBox1")->isChecked());
  EXPECT_EQ(test::Part<QComboBox>(dialog, "ComboBox1")->currentIndex(), 1);
  EXPECT_EQ(test::Part<QComboBox>(dialog, "ComboBox1")->itemText(2), "Sawtooth");
  EXPECT_EQ(dialog.AspectRatio(), 0.0);
}

// The proportion is shown to two decimals without a leading zero. For example, 1280/720 = 1.777...
// shows as "1.78", and 100/200 = 0.5 shows as ".5". The size card shows "W x H".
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
    EXPECT_EQ(open.Constrain()->text(), c.caption);
    EXPECT_DOUBLE_EQ(open.Dialog.AspectRatio(), static_cast<double>(c.width) / c.height);
    EXPECT_EQ(open.Caption(), QStringLiteral("%1 x %2").arg(c.width).arg(c.height));
  }
}

// Original-size mode disables all eight size controls. Going back to RadioButton1 drops the typed
// 320 and restores the video's 1280x720.
TEST(SizeForm, OriginalSizeLocksTheControlsAndUserDefinedOpensThem) {
  TOpenSize open;
  const QWidget* controls[] = {open.Control<QLabel>("Label1"),
                               open.Width(),
                               open.Control<TUpDown>("UpDown1"),
                               open.Control<QLabel>("Label2"),
                               open.Height(),
                               open.Control<TUpDown>("UpDown2"),
                               open.Constrain(),
                               open.Filter()};
  for (const QWidget* control : controls) EXPECT_FALSE(control->isEnabled()) << control->objectName().toStdString();
  open.UserDefined();
  for (const QWidget* control : controls) EXPECT_TRUE(control->isEnabled()) << control->objectName().toStdString();
  Retype(open.Width(), "320");
  ClickOn(open.Control<QRadioButton>("RadioButton1"));
  EXPECT_EQ(open.Size(), std::make_pair(QString("1280"), QString("720")));
  EXPECT_FALSE(open.Width()->isEnabled());
}

// With the 1280/720 proportion, width 320 gives height 320 / 1.777... = 180, and height 90 gives
// width 90 * 1.777... = 160.
TEST(SizeForm, ConstrainedEditsFollowEachOther) {
  TOpenSize open;  // 16:9
  open.UserDefined();
  Retype(open.Width(), "320");
  EXPECT_EQ(open.Height()->text(), "180");
  Retype(open.Height(), "90");
  EXPECT_EQ(open.Width()->text(), "160");
  // Halves go to the even neighbour: on a 4:1 video width 2 gives height 0.5 -> 0, width 6 gives 1.5 -> 2.
  TOpenSize wide(400, 100);
  wide.UserDefined();
  Retype(wide.Width(), "2");
  EXPECT_EQ(wide.Height()->text(), "0");
  Retype(wide.Width(), "6");
  EXPECT_EQ(wide.Height()->text(), "2");
  // Unchecked, the edits are free.
  ClickOn(open.Constrain());
  EXPECT_EQ(open.Constrain()->text(), "Constrain Proportion");
  Retype(open.Width(), "500");
  // Height keeps its earlier 90, and the caption has lost its proportion text.
  EXPECT_EQ(open.Height()->text(), "90");
}

// The proportion is taken from the fields each time Constrain is checked. Width 0 over height 720
// gives 0.0, which stops the edits from following each other in either direction until a later
// check takes 600 / 300 = 2.
TEST(SizeForm, ZeroProportionLeavesHeightAloneUntilCheckedAgain) {
  TOpenSize open;
  open.UserDefined();
  ClickOn(open.Constrain());  // off
  Retype(open.Width(), "0");
  ClickOn(open.Constrain());  // on while the width reads 0
  EXPECT_EQ(open.Dialog.AspectRatio(), 0.0);
  Retype(open.Width(), "50");
  EXPECT_EQ(open.Height()->text(), "720");
  Retype(open.Height(), "300");
  EXPECT_EQ(open.Width()->text(), "0");
  ClickOn(open.Constrain());  // off
  Retype(open.Width(), "600");
  ClickOn(open.Constrain());  // on: 600 / 300
  EXPECT_EQ(open.Constrain()->text(), "Constrain Proportion  2 : 1");
  Retype(open.Width(), "100");
  EXPECT_EQ(open.Height()->text(), "50");
}

// Steps floor at 1. Empty or non-numeric text ("" or "abc") steps to 1, "0" going down becomes 1,
// and "1.5" going down becomes the whole number 1.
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
  ClickOn(open.Constrain());  // free edits, so each step shows alone
  for (const auto& c : cases) {
    // Every case runs on both pairs: the width edit with UpDown1 and the height edit with UpDown2.
    for (auto [edit, upDown] : {std::pair{open.Width(), open.Control<TUpDown>("UpDown1")},
                                std::pair{open.Height(), open.Control<TUpDown>("UpDown2")}}) {
      edit->setText(c.text);
      QTest::mouseClick(c.up ? upDown->UpButton() : upDown->DownButton(), Qt::LeftButton);
      EXPECT_EQ(edit->text(), c.result) << c.text << (c.up ? " up" : " down");
    }
  }
}

// Keystrokes other than digits and the point are dropped, so "6a4-0 x.5" reads "640.5". A point
// gets through here even though OK later refuses a fractional size.
TEST(SizeForm, EditsTakeOnlyDigitsAndPoint) {
  TOpenSize open;
  open.UserDefined();
  ClickOn(open.Constrain());
  Retype(open.Width(), "6a4-0 x.5");
  EXPECT_EQ(open.Width()->text(), "640.5");
  QTest::keyClick(open.Width(), Qt::Key_Backspace);
  QTest::keyClick(open.Width(), Qt::Key_Backspace);
  EXPECT_EQ(open.Width()->text(), "640");
}

// Cancel (Button2) and the close box are checked the same way. Each undoes the mode, the size, the
// Constrain change and the filter choice together.
TEST(SizeForm, CancelAndCloseBoxUndoTheOpening) {
  for (bool closeBox : {false, true}) {
    TOpenSize open;
    open.UserDefined();
    Retype(open.Width(), "320");
    ClickOn(open.Constrain());
    open.Filter()->setCurrentIndex(0);
    if (closeBox) open.Dialog.close();
    else open.Press("Button2");
    EXPECT_FALSE(open.Dialog.isVisible());
    // Nothing was stored: the next opening shows the settings as they were.
    open.Open();
    EXPECT_TRUE(open.Control<QRadioButton>("RadioButton1")->isChecked());
    EXPECT_FALSE(open.Control<QRadioButton>("RadioButton2")->isChecked());
    EXPECT_EQ(open.Size(), std::make_pair(QString("1280"), QString("720")));
    EXPECT_TRUE(open.Constrain()->isChecked());
    EXPECT_EQ(open.Constrain()->text(), "Constrain Proportion  1.78 : 1");
    EXPECT_FALSE(open.Width()->isEnabled());
    EXPECT_EQ(open.Filter()->currentIndex(), 1);
    EXPECT_EQ(open.Caption(), "1280 x 720");
    // The restored check mark means what it shows: the edits are linked again.
    open.Open();
    open.UserDefined();
    Retype(open.Width(), "640");
    EXPECT_EQ(open.Height()->text(), "360");
  }
}

// OK stores user-defined mode, both sizes as text and the filter, where index 2 maps to
// ipSawtooth. The size card then shows the stored text.
TEST(SizeForm, OkKeepsTheChoiceForTheRunAndTheButton) {
  TOpenSize open;
  open.UserDefined();
  Retype(open.Width(), "320");
  open.Filter()->setCurrentIndex(2);
  open.Press("Button1");
  EXPECT_FALSE(open.Dialog.isVisible());
  EXPECT_EQ(open.Caption(), "320 x 180");
  const ConversionSettings& settings = open.Settings;
  EXPECT_EQ(settings.SizeMode, smUserDefined);
  EXPECT_EQ(settings.OutputWidth, "320");
  EXPECT_EQ(settings.OutputHeight, "180");
  EXPECT_EQ(settings.Interpolation, ipSawtooth);
  // A later opening closed without OK goes back to the confirmed state, not the first.
  open.Open();
  Retype(open.Width(), "64");
  open.Dialog.close();
  open.Open();
  EXPECT_EQ(open.Size(), std::make_pair(QString("320"), QString("180")));
  open.Dialog.close();
  // The caption shows the text as typed.
  open.Open();
  ClickOn(open.Constrain());
  Retype(open.Width(), "0320");
  open.Press("Button1");
  EXPECT_EQ(open.Caption(), "0320 x 180");
}

// Each bad text is tried on its own field: empty, zero, above 16384, fractional, or a lone point.
// The refusal message names the field and is parented to the dialog, the dialog stays open and
// Settings keeps its loaded values.
TEST(SizeForm, OkRefusesASizeOutsideOneTo16384AndKeepsTheDialogOpen) {
  const struct {
    bool width;  // else the height
    const char* text;
  } cases[] = {
      {true, ""}, {false, ""}, {true, "0"}, {false, "16385"}, {true, "99999"}, {true, "640.5"}, {false, "."},
  };
  for (const auto& c : cases) {
    const QString name = c.width ? "Width" : "Height";
    SCOPED_TRACE(testing::Message() << name.toStdString() << " \"" << c.text << "\"");
    TOpenSize open;
    open.UserDefined();
    ClickOn(open.Constrain());  // free edits: only the field under test changes
    QLineEdit* field = c.width ? open.Width() : open.Height();
    Retype(field, c.text);
    // PressAndAnswer clicks OK and records any message box the click raises: its text, its parent,
    // and whether one was shown at all.
    const test::TRefusal refusal = test::PressAndAnswer(open.Dialog, open.Control<QPushButton>("Button1"));
    EXPECT_EQ(refusal.Text, name + " must be a whole number from 1 to 16384.");
    EXPECT_EQ(refusal.Parent, &open.Dialog);
    EXPECT_TRUE(open.Dialog.isVisible());
    EXPECT_EQ(open.Settings.SizeMode, smOriginalSize);
    EXPECT_EQ(open.Settings.OutputWidth, "1280");
    EXPECT_EQ(open.Settings.OutputHeight, "720");
    EXPECT_EQ(open.Caption(), "1280 x 720");
    // Mended, the same opening's OK stores it; both ends of the range are taken.
    Retype(field, c.width ? "16384" : "1");
    EXPECT_FALSE(test::PressAndAnswer(open.Dialog, open.Control<QPushButton>("Button1")).Shown);
    EXPECT_FALSE(open.Dialog.isVisible());
    EXPECT_EQ(open.Settings.SizeMode, smUserDefined);
    EXPECT_EQ(c.width ? open.Settings.OutputWidth : open.Settings.OutputHeight, c.width ? "16384" : "1");
  }
}

// After an OK with 320 and filter 0, a new video goes back to original size, its own 640x480 and
// 1.33 proportion, while filter index 0 stays.
TEST(SizeForm, ANewVideoResetsSizeButKeepsTheFilter) {
  TOpenSize open;
  open.UserDefined();
  Retype(open.Width(), "320");
  open.Filter()->setCurrentIndex(0);
  open.Press("Button1");
  open.NewVideo(LoadedVideo(640, 480, 25, 4));
  EXPECT_TRUE(open.Control<QRadioButton>("RadioButton1")->isChecked());
  EXPECT_EQ(open.Size(), std::make_pair(QString("640"), QString("480")));
  EXPECT_EQ(open.Constrain()->text(), "Constrain Proportion  1.33 : 1");
  EXPECT_EQ(open.Filter()->currentIndex(), 0);
  EXPECT_EQ(open.Caption(), "640 x 480");
}

}  // namespace
}  // namespace cw
