#include "app/about_form.h"
#include "app/main_window.h"
#include "window_parts.h"

#include <gtest/gtest.h>
#include <QDialog>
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
  // Each dialog's OK is Button1 and its Cancel, where it has one, Button2.
  const struct {
    const char* Name;
    bool HasCancel;
  } dialogs[] = {{"Form_size", true}, {"Form_Format", true}, {"Form_frames", false}, {"Form_time", true}};
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.Name);
    auto* dialog = test::Part<QDialog>(form, d.Name);
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->grab().toImage().pixelColor(1, 1), kSurface);
    auto* ok = test::Part<QPushButton>(*dialog, "Button1");
    ASSERT_NE(ok, nullptr);
    EXPECT_TRUE(Near(FaceOf(*ok), kTeal)) << FaceOf(*ok).name().toStdString();
    auto* cancel = dialog->findChild<QPushButton*>("Button2");
    ASSERT_EQ(cancel != nullptr, d.HasCancel);
    if (cancel) {
      EXPECT_FALSE(Near(FaceOf(*cancel), kTeal, 60)) << "Cancel is a plain button";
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
