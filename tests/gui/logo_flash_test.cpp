/*
 * Tests a splash dialog that fades a picture in, holds it, fades it out and then closes. The tests
 * call the fade and hold timer handlers (Timer1Tick, Timer2Tick) directly instead of waiting for
 * real time, and they collect each opacity the dialog draws through its PictureShown signal.
 * Before each test, the fixture writes a 60 x 40 PNG into a temporary folder under the file name
 * the dialog looks for. The picture is opaque red with one transparent corner pixel.
 */
#include "app/logo_flash.h"
#include "gui_events.h"

#include <gtest/gtest.h>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <vector>

namespace cw {
namespace {

// Builds the inclusive sequence of opacities a fade is expected to draw, counting up or down by
// the sign of step. For example, Range(0, 255, 15) gives 0, 15, …, 255 (18 values), and Range(255,
// 5, -10) gives 255, 245, …, 5 (26 values).
std::vector<int> Range(int from, int to, int step) {
  std::vector<int> values;
  for (int v = from; step > 0 ? v <= to : v >= to; v += step) values.push_back(v);
  return values;
}

class LogoFlashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder.isValid());
    QImage picture(60, 40, QImage::Format_ARGB32);
    picture.fill(QColor(255, 0, 0, 255));
    // The transparent corner lets a test check that the picture's own alpha still shows under the
    // dialog's constant opacity.
    picture.setPixelColor(0, 0, QColor(0, 0, 0, 0));
    // The content is PNG, but the name must be MXP.dll, because that is the path the dialog takes
    // as its picture (checked in the first test).
    ASSERT_TRUE(picture.save(folder.filePath("MXP.dll"), "PNG"));
  }

  // Drives the fade timer until it stops, collecting the opacities drawn.
  std::vector<int> RunFade(TLOGO_FLASH& splash) {
    std::vector<int> drawn;
    // The lambda holds a reference to the local vector, so the connection is removed again before
    // returning; otherwise a later fade would push into a vector that no longer exists.
    QObject::connect(&splash, &TLOGO_FLASH::PictureShown, &splash, [&drawn](int alpha) { drawn.push_back(alpha); });
    // The guard caps the run at 100 ticks, so a timer that never stops makes the comparison fail
    // instead of hanging the test.
    for (int guard = 0; splash.FadeTimerActive() && guard < 100; ++guard) splash.Timer1Tick();
    QObject::disconnect(&splash, &TLOGO_FLASH::PictureShown, &splash, nullptr);
    return drawn;
  }

  QTemporaryDir folder;
};

TEST_F(LogoFlashTest, FadesInHoldsAndFadesOutThenCloses) {
  TLOGO_FLASH splash(folder.path());
  EXPECT_EQ(splash.SplashImagePath, folder.filePath("MXP.dll"));
  EXPECT_FALSE(splash.FadeTimerActive());
  EXPECT_FALSE(splash.HoldTimerActive());
  EXPECT_EQ(splash.FadeInterval(), 30);
  EXPECT_EQ(splash.HoldInterval(), 2000);

  bool closed = false;
  QObject::connect(&splash, &QDialog::finished, [&] { closed = true; });
  splash.show();
  EXPECT_TRUE(splash.FadeTimerActive());

  EXPECT_EQ(RunFade(splash), Range(0, 255, 15));  // 18 drawings
  EXPECT_EQ(splash.SplashAlpha, 255);
  EXPECT_TRUE(splash.HoldTimerActive());
  EXPECT_FALSE(closed);

  // The window takes the picture's size, centred on the screen.
  const QRect screen = splash.screen()->geometry();
  EXPECT_EQ(splash.size(), QSize(60, 40));
  // Centred means half the screen minus half the picture: 60 x 40 gives offsets of 30 and 20.
  EXPECT_EQ(splash.pos(), QPoint(screen.width() / 2 - 30, screen.height() / 2 - 20));

  splash.Timer2Tick();
  EXPECT_TRUE(splash.SplashFadingOut);
  EXPECT_FALSE(splash.HoldTimerActive());
  // The fade-out drops by 10 per tick, from 255 down to 5, and the dialog closes after the last
  // step.
  EXPECT_EQ(RunFade(splash), Range(255, 5, -10));  // 26 drawings
  EXPECT_TRUE(closed);
  EXPECT_FALSE(splash.isVisible());
}

TEST_F(LogoFlashTest, PictureIsDrawnWithTheConstantOpacityOverItsOwnAlpha) {
  TLOGO_FLASH splash(folder.path());
  splash.show();
  // At opacity 102 the opaque pixel (10, 10) should come out near 102, allowing 1 for rounding.
  // The corner stays 0 because the picture's alpha is scaled, not replaced.
  splash.ShowPNGForm(splash.SplashImagePath, 102);
  QImage drawn = splash.grab().toImage().convertToFormat(QImage::Format_ARGB32);
  EXPECT_NEAR(drawn.pixelColor(10, 10).alpha(), 102, 1);
  EXPECT_EQ(drawn.pixelColor(0, 0).alpha(), 0);

  // Values outside 0..255 draw fully opaque.
  for (int alpha : {-5, 256}) {
    splash.ShowPNGForm(splash.SplashImagePath, alpha);
    EXPECT_EQ(splash.ShownAlpha(), 255);
  }
}

TEST_F(LogoFlashTest, ClickWhileFadingInShowsFullPictureAndFadesOutAtOnce) {
  TLOGO_FLASH splash(folder.path());
  splash.show();
  // Three ticks leave the fade-in part way, at opacity 45.
  for (int tick = 0; tick < 3; ++tick) splash.Timer1Tick();

  // Pressing jumps straight to full opacity; the release then starts the fade-out without the
  // hold.
  test::Mouse(splash, QEvent::MouseButtonPress);
  EXPECT_EQ(splash.ShownAlpha(), 255);
  EXPECT_TRUE(splash.HoldTimerActive());
  test::Mouse(splash, QEvent::MouseButtonRelease);
  EXPECT_TRUE(splash.SplashFadingOut);
  EXPECT_FALSE(splash.HoldTimerActive());  // no two-second hold
  EXPECT_EQ(RunFade(splash), Range(255, 5, -10));
  EXPECT_FALSE(splash.isVisible());
}

TEST_F(LogoFlashTest, ClickWhileHoldingStartsTheFadeOut) {
  TLOGO_FLASH splash(folder.path());
  splash.show();
  RunFade(splash);
  ASSERT_TRUE(splash.HoldTimerActive());

  test::Mouse(splash, QEvent::MouseButtonPress);
  EXPECT_TRUE(splash.SplashFadingOut);
  EXPECT_TRUE(splash.FadeTimerActive());
  EXPECT_FALSE(splash.HoldTimerActive());
  test::Mouse(splash, QEvent::MouseButtonRelease);
  EXPECT_TRUE(splash.FadeTimerActive());
  EXPECT_FALSE(splash.HoldTimerActive());
  EXPECT_EQ(RunFade(splash), Range(255, 5, -10));
}

TEST_F(LogoFlashTest, ClickWhileFadingOutChangesNothing) {
  TLOGO_FLASH splash(folder.path());
  splash.show();
  RunFade(splash);
  splash.Timer2Tick();
  // Four fade-out ticks put the opacity in the middle of the fade, so the click can be checked
  // against a moving value.
  for (int tick = 0; tick < 4; ++tick) splash.Timer1Tick();
  const int alpha = splash.SplashAlpha;
  const int shown = splash.ShownAlpha();

  test::Click(splash);
  EXPECT_EQ(splash.SplashAlpha, alpha);
  EXPECT_EQ(splash.ShownAlpha(), shown);
  EXPECT_TRUE(splash.FadeTimerActive());
  EXPECT_FALSE(splash.HoldTimerActive());
}

TEST_F(LogoFlashTest, MissingPictureShowsNothingAndClosesOnTime) {
  QTemporaryDir empty;
  TLOGO_FLASH splash(empty.path());
  bool closed = false;
  QObject::connect(&splash, &QDialog::finished, [&] { closed = true; });
  splash.show();

  // Without a picture the same 18 fade-in ticks and 26 fade-out ticks still run, so the dialog
  // closes on the usual schedule while drawing nothing.
  EXPECT_EQ(RunFade(splash).size(), 18u);
  EXPECT_TRUE(splash.Picture().isNull());
  EXPECT_EQ(splash.windowOpacity(), 0.0);
  ASSERT_TRUE(splash.HoldTimerActive());
  splash.Timer2Tick();
  EXPECT_EQ(RunFade(splash).size(), 26u);
  EXPECT_TRUE(closed);
}

TEST_F(LogoFlashTest, ClosingRestoresTheDefaultPointer) {
  TLOGO_FLASH splash(folder.path());
  splash.show();
  QGuiApplication::setOverrideCursor(Qt::WaitCursor);
  // The wait pointer set just before must be gone after closing, with no override cursor left
  // behind.
  splash.close();
  EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

}  // namespace
}  // namespace cw
