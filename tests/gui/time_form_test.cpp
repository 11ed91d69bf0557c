// The TimeSet dialog driven through its edits and buttons.
#include "dialogs/time_form.h"
#include "modal_helpers.h"
#include "player/time_entry.h"

#include <gtest/gtest.h>
#include <QClipboard>
#include <QGuiApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

namespace cw {
namespace {

// Times are in microseconds, so this is a 10 s video at 25 per second with 250 pictures. The
// default range runs from 2 s to 10 s.
PlayerState TenSeconds(int64_t start = 2000000, int64_t end = 10000000) {
  PlayerState state;
  state.VideoDuration = 10000000;
  state.FrameRate = 25;
  state.TotalFrames = 250;
  state.StartTime = start;
  state.EndTime = end;
  return state;
}

// Text of every edit in the order Edits returns them; here that is start hours, minutes and
// seconds, then end hours, minutes and seconds.
QStringList Texts(const TForm_time& form) {
  QStringList texts;
  for (QLineEdit* edit : form.Edits()) texts << edit->text();
  return texts;
}

// Selecting all, deleting and then typing makes the new text pass through the edit's key handling,
// which setText would skip.
void Retype(QLineEdit* edit, const QString& text) {
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Delete);
  QTest::keyClicks(edit, text);
}

QPushButton* Button(TForm_time& form, const char* name) {
  return form.findChild<QPushButton*>(QString::fromLatin1(name));
}

// The edits as the next opening over the same work range shows them.
QStringList ReopenedTexts(TForm_time& form) {
  QStringList texts;
  QTimer::singleShot(0, &form, [&] {
    texts = Texts(form);
    form.reject();
  });
  form.OpenFor(TenSeconds(), nullptr);
  return texts;
}

TEST(TimeForm, DesignedDialog) {
  TForm_time form;
  EXPECT_EQ(form.windowTitle(), "TimeSet");
  EXPECT_EQ(form.size(), QSize(249, 141));
  EXPECT_EQ(Button(form, "Button1")->text(), "OK");
  EXPECT_EQ(Button(form, "Button2")->text(), "Cancel");
  for (QLineEdit* edit : form.Edits()) {
    EXPECT_EQ(edit->text(), "00");
    EXPECT_EQ(edit->maxLength(), 2);
    EXPECT_FALSE(edit->hasFrame());
  }
  // 3723000000 microseconds is 1 h 2 min 3 s, which shows as "01" "02" "03". Adding 59 minutes
  // gives 2 h 1 min 3 s.
  form.ShowRange(TenSeconds(3723000000, 3723000000 + 59 * 60000000LL));
  EXPECT_EQ(Texts(form), QStringList({"01", "02", "03", "02", "01", "03"}));
}

// Only digits are accepted, and an edit holds at most two of them. When focus leaves an edit, a
// single digit gets a leading zero, while an emptied edit becomes "0".
TEST(TimeForm, EditsTakeOnlyDigitsAndPadWhenLeft) {
  TForm_time form;
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QLineEdit* edit = form.Edits()[1];
  edit->setFocus();
  edit->setText("");
  QTest::keyClicks(edit, "a7-");
  EXPECT_EQ(edit->text(), "7");
  QTest::keyClick(edit, Qt::Key_Backspace);
  EXPECT_EQ(edit->text(), "7");
  QTest::keyClicks(edit, "45");  // at most two characters
  EXPECT_EQ(edit->text(), "74");
  edit->setCursorPosition(0);
  QTest::keyClick(edit, Qt::Key_Delete);  // Delete still works
  EXPECT_EQ(edit->text(), "4");
  form.Edits()[2]->setFocus();  // leaving pads to two characters
  EXPECT_EQ(edit->text(), "04");
  form.Edits()[2]->setText("");
  form.Edits()[3]->setFocus();
  EXPECT_EQ(form.Edits()[2]->text(), "0");
}

// Ctrl+A, Ctrl+C, Ctrl+V and Ctrl+Z still work. Pasting "10" into the start seconds is accepted,
// while typed letters are ignored and leave the selection in place.
TEST(TimeForm, SelectAllCopyPasteAndUndoWorkWhileTypedLettersStayOut) {
  TForm_time form;
  form.ShowRange(TenSeconds());  // 00:00:02 to 00:00:10
  form.show();
  form.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
  QLineEdit* endSeconds = form.Edits()[5];
  endSeconds->setFocus();
  endSeconds->setCursorPosition(0);
  QTest::keyClick(endSeconds, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(endSeconds->selectedText(), "10");
  QTest::keyClick(endSeconds, Qt::Key_C, Qt::ControlModifier);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), "10");
  QTest::keyClicks(endSeconds, "7");  // replaces the selection
  EXPECT_EQ(endSeconds->text(), "7");
  QTest::keyClick(endSeconds, Qt::Key_Z, Qt::ControlModifier);
  EXPECT_EQ(endSeconds->text(), "10");

  QLineEdit* startSeconds = form.Edits()[2];
  startSeconds->setFocus();
  QTest::keyClick(startSeconds, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClick(startSeconds, Qt::Key_V, Qt::ControlModifier);
  EXPECT_EQ(startSeconds->text(), "10");
  QTest::keyClick(startSeconds, Qt::Key_A, Qt::ControlModifier);
  QTest::keyClicks(startSeconds, "x!");  // typed characters are still kept out
  EXPECT_EQ(startSeconds->text(), "10");
  EXPECT_EQ(startSeconds->selectedText(), "10");
}

// OK returns Accepted and emits rangeAccepted once with start 0 and end 1000000, which is 1 s. The
// edits keep showing the accepted range.
TEST(TimeForm, OkHandsOverACheckedRangeAndCloses) {
  TForm_time form;
  QSignalSpy accepted(&form, &TForm_time::rangeAccepted);
  QTimer::singleShot(0, &form, [&] {
    Retype(form.Edits()[2], "00");  // start 00:00:00
    Retype(form.Edits()[5], "01");  // end 00:00:01
    QTest::mouseClick(Button(form, "Button1"), Qt::LeftButton);
  });
  EXPECT_EQ(form.OpenFor(TenSeconds(), nullptr), QDialog::Accepted);
  ASSERT_EQ(accepted.count(), 1);
  EXPECT_EQ(accepted[0][0].toLongLong(), 0);
  EXPECT_EQ(accepted[0][1].toLongLong(), 1000000);
  EXPECT_EQ(Texts(form), QStringList({"00", "00", "00", "00", "00", "01"}));
}

// Refused ranges show the three-line message and keep the dialog open with the
// typing; Cancel afterwards puts the opening values back.
TEST(TimeForm, OkRefusesBadRangesAndCancelDropsTheTyping) {
  // Each refused case is typed after opening: start seconds equal to the end's 10, end seconds 11
  // on a 10 s video, or a one-digit minutes field.
  const struct {
    const char* What;
    int Edit;
    const char* Text;
  } refusals[] = {
      {"start equals end", 2, "10"},
      {"end beyond the video", 5, "11"},
      {"a field left as one digit", 1, "5"},
  };
  for (const auto& r : refusals) {
    TForm_time form;
    QSignalSpy accepted(&form, &TForm_time::rangeAccepted);
    QString message;
    bool stayedOpen = false;
    QTimer::singleShot(0, &form, [&] {
      form.Edits()[r.Edit]->setText(r.Text);
      test::AnswerMessageBox(&message);
      QTest::mouseClick(Button(form, "Button1"), Qt::LeftButton);
      stayedOpen = form.isVisible();
      EXPECT_EQ(form.Edits()[r.Edit]->text(), r.Text) << r.What;
      QTest::mouseClick(Button(form, "Button2"), Qt::LeftButton);
    });
    EXPECT_EQ(form.OpenFor(TenSeconds(), nullptr), QDialog::Rejected) << r.What;
    EXPECT_TRUE(stayedOpen) << r.What;
    EXPECT_EQ(accepted.count(), 0) << r.What;
    // kTimeErrorMessage uses carriage returns; once they are turned into newlines the shown text
    // must match it and split into exactly three lines.
    EXPECT_EQ(message, QString::fromLatin1(kTimeErrorMessage).replace('\r', '\n')) << r.What;
    EXPECT_EQ(message.split('\n').size(), 3);
    EXPECT_EQ(ReopenedTexts(form), QStringList({"00", "00", "02", "00", "00", "10"})) << r.What;
  }
}

// The close box works like Cancel: the "09" typed into start hours is not kept, so the next
// opening shows "00" again.
TEST(TimeForm, CloseBoxDropsTheTyping) {
  TForm_time form;
  QTimer::singleShot(0, &form, [&] {
    form.Edits()[0]->setText("09");
    form.close();
  });
  form.OpenFor(TenSeconds(), nullptr);
  EXPECT_EQ(ReopenedTexts(form)[0], "00");
}

}  // namespace
}  // namespace cw
