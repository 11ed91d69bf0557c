#include "app/about_form.h"
#include "app/main_window.h"
#include "dialogs/format_form.h"
#include "dialogs/frames_form.h"
#include "dialogs/size_form.h"
#include "dialogs/time_form.h"
#include "window_parts.h"

#include <gtest/gtest.h>
#include <QMessageBox>
#include <QPushButton>
#include <cstdlib>

namespace cw {
namespace {

const QColor kSurface(0x1F, 0x22, 0x29);
const QColor kTeal(0x2E, 0xC4, 0xB6);

// Within a few levels: the buttons' faces are a slight gradient.
bool Near(const QColor& shown, const QColor& expected, int tolerance = 12) {
  return std::abs(shown.red() - expected.red()) <= tolerance &&
         std::abs(shown.green() - expected.green()) <= tolerance &&
         std::abs(shown.blue() - expected.blue()) <= tolerance;
}

QColor FaceOf(QWidget& button) {
  const QImage picture = button.grab().toImage();
  return picture.pixelColor(4, picture.height() / 2);  // left of the caption, inside the border
}

// The dialogs are children of the main window, whose own style sheet once made
// them fall back to the light default look: they must still show the dark one.
TEST(AppStyle, DialogsOfTheMainWindowShowTheDarkLookWithAnAccentedOK) {
  TForm1 form;
  form.CreateDialogs();
  form.CreateAboutWindow();
  struct TDialog {
    QDialog* Dialog;
    QPushButton* Ok;
    QPushButton* Cancel;
  };
  const TDialog dialogs[] = {
      {test::Part<TForm_size>(form, "Form_size"), test::Part<TForm_size>(form, "Form_size")->Button1,
       test::Part<TForm_size>(form, "Form_size")->Button2},
      {test::Part<TForm_Format>(form, "Form_Format"), test::Part<TForm_Format>(form, "Form_Format")->Button1,
       test::Part<TForm_Format>(form, "Form_Format")->Button2},
      {test::Part<TForm_frames>(form, "Form_frames"), test::Part<TForm_frames>(form, "Form_frames")->Button1, nullptr},
      {test::Part<TForm_time>(form, "Form_time"),
       test::Part<TForm_time>(form, "Form_time")->findChild<QPushButton*>("Button1"),
       test::Part<TForm_time>(form, "Form_time")->findChild<QPushButton*>("Button2")},
  };
  for (const TDialog& d : dialogs) {
    SCOPED_TRACE(d.Dialog->objectName().toStdString());
    EXPECT_EQ(d.Dialog->grab().toImage().pixelColor(1, 1), kSurface);
    ASSERT_NE(d.Ok, nullptr);
    EXPECT_TRUE(Near(FaceOf(*d.Ok), kTeal)) << FaceOf(*d.Ok).name().toStdString();
    if (d.Cancel) {
      EXPECT_FALSE(Near(FaceOf(*d.Cancel), kTeal, 60)) << "Cancel is a plain button";
    }
  }
  EXPECT_EQ(test::Part<TAboutForm>(form, "FormAbout")->grab().toImage().pixelColor(1, 1), kSurface);
}

TEST(AppStyle, MessageBoxOverTheMainWindowIsDark) {
  TForm1 form;
  QMessageBox box(QMessageBox::Question, "Tips", "Open the output folder?", QMessageBox::Yes | QMessageBox::No, &form);
  box.setDefaultButton(QMessageBox::Yes);
  EXPECT_EQ(box.grab().toImage().pixelColor(1, 1), kSurface);
  EXPECT_TRUE(Near(FaceOf(*box.button(QMessageBox::Yes)), kTeal));
  EXPECT_FALSE(Near(FaceOf(*box.button(QMessageBox::No)), kTeal, 60));
}

}  // namespace
}  // namespace cw
