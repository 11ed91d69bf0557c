/*
 * Tests for TKVTButton, which draws itself from a strip of four equal pictures side by side:
 * normal, hover, pressed and disabled. The tests fill these with flat colours, so one grabbed
 * pixel tells which picture or blend is on screen. The fade is stepped by calling MYTIMETick by
 * hand, and each step's colour is checked against Expected, which works out the normal-to-hover
 * blend for a level from 0 to 255. Other tests cover sizing from the strip, clicks, the disabled
 * state, switching without Ani, caption placement and the Canvas accessor.
 */
#include "controls/kvt_button.h"
#include "gui_events.h"

#include <gtest/gtest.h>
#include <QPainter>
#include <QTemporaryDir>
#include <cmath>
#include <vector>

namespace cw {
namespace {

using test::Click;
using test::Enter;
using test::Leave;
using test::Mouse;

const QColor kNormal(10, 200, 30);
const QColor kHover(250, 20, 131);
const QColor kPressed(0, 0, 255);
const QColor kDisabled(90, 90, 90);

// A 640 x 60 strip of four plain pictures.
QImage SolidStrip() {
  // 640 / 4 gives each picture a 160 x 60 quarter, and the format is opaque, so grabbed pixels
  // compare with these colours.
  QImage strip(640, 60, QImage::Format_RGB32);
  QPainter painter(&strip);
  const QColor colours[] = {kNormal, kHover, kPressed, kDisabled};
  for (int i = 0; i < 4; ++i) painter.fillRect(i * 160, 0, 160, 60, colours[i]);
  return strip;
}

// The blend worked out directly: normal + floor(level * (hover - normal) / 256).
QColor Expected(int level) {
  // Floor rounds a negative difference down, not toward zero. At level 10, green is 200 + floor(10
  // * -180 / 256) = 200 + floor(-7.03) = 192, and red is 10 + floor(9.375) = 19.
  auto channel = [level](int n, int h) { return n + static_cast<int>(std::floor(level * (h - n) / 256.0)); };
  return QColor(channel(kNormal.red(), kHover.red()), channel(kNormal.green(), kHover.green()),
                channel(kNormal.blue(), kHover.blue()));
}

// Any point inside the button will do, because each picture is a single colour.
QColor Shown(TKVTButton& button, QPoint at = QPoint(2, 2)) { return button.grab().toImage().pixelColor(at); }

class KVTButtonTest : public ::testing::Test {
 protected:
  void SetUp() override {
    button.SetPicture(SolidStrip());
    button.show();
  }
  // Ticks until the fade stops, recording the colour shown after each tick.
  std::vector<QColor> RunFade() {
    std::vector<QColor> shown;
    // The guard ends a fade that never stops after 100 ticks, so the size check fails instead of
    // the test hanging.
    for (int guard = 0; button.Animating() && guard < 100; ++guard) {
      button.MYTIMETick();
      shown.push_back(Shown(button));
    }
    return shown;
  }
  TKVTButton button;
};

// Every level and hover value is checked, with the normal value at the ends and in the middle of
// 0..255. This covers negative differences, where flooring and truncating disagree.
TEST(KVTButtonTable, BlendMatchesFlooredProductForEveryLevelAndDifference) {
  for (int level = 0; level < 256; ++level)
    for (int normal : {0, 1, 77, 128, 254, 255})
      for (int hover = 0; hover < 256; ++hover) {
        const int expected = normal + static_cast<int>(std::floor(level * (hover - normal) / 256.0));
        ASSERT_EQ(TKVTButton::BlendChannel(level, normal, hover), expected)
            << "level " << level << " normal " << normal << " hover " << hover;
      }
}

TEST(KVTButtonSize, NewButtonAndStripSizes) {
  TKVTButton fresh;
  // A new button is 105 x 105 with Ani off. A strip makes it one quarter of the strip's width by
  // its full height and turns Ani on.
  EXPECT_EQ(fresh.size(), QSize(105, 105));
  EXPECT_FALSE(fresh.Ani());

  fresh.SetPicture(SolidStrip());
  EXPECT_EQ(fresh.size(), QSize(160, 60));
  EXPECT_TRUE(fresh.Ani());

  // A 2x strip gives the same button.
  QImage sharp = SolidStrip().scaled(1280, 120);
  // At a pixel ratio of 2, the 1280 x 120 strip is 640 x 60 in logical size, so it gives the same
  // 160 x 60 button.
  sharp.setDevicePixelRatio(2.0);
  TKVTButton twin;
  twin.SetPicture(sharp);
  EXPECT_EQ(twin.size(), QSize(160, 60));

  // An empty picture keeps the size and leaves Ani alone.
  TKVTButton empty;
  empty.SetPicture(QImage());
  EXPECT_EQ(empty.size(), QSize(105, 105));
  EXPECT_FALSE(empty.Ani());
}

TEST_F(KVTButtonTest, EnteringFadesThroughTwentySixLevelsToTheHoverPicture) {
  EXPECT_EQ(Shown(button), kNormal);
  Enter(button);
  EXPECT_TRUE(button.Entering());
  EXPECT_TRUE(button.Animating());

  // 26 blended steps, levels 0 .. 250; the tick that blends 250 also passes
  // the end and puts up the exact hover picture.
  const std::vector<QColor> shown = RunFade();
  ASSERT_EQ(shown.size(), 26u);
  // Tick k shows level 10k, so steps 0..24 cover 0..240. The 26th tick's level 250 is hidden
  // because the count passes 255 and the exact hover picture goes up instead.
  for (int step = 0; step < 25; ++step) EXPECT_EQ(shown[step], Expected(step * 10)) << "step " << step;
  EXPECT_EQ(shown.back(), kHover);
  EXPECT_EQ(button.Count(), 255);
  EXPECT_FALSE(button.Entering());
  EXPECT_EQ(button.ShownPicture(), TKVTButton::spHover);
}

TEST_F(KVTButtonTest, LeavingFadesBackFrom255To5ThenNormal) {
  Enter(button);
  RunFade();
  Leave(button);
  EXPECT_TRUE(button.Leaving());

  const std::vector<QColor> shown = RunFade();
  ASSERT_EQ(shown.size(), 26u);
  // The fade down starts at 255 and falls by 10 each tick, from 255 to 15 over 25 steps. The 26th
  // tick's level 5 would pass 0, so exact normal is shown instead.
  for (int step = 0; step < 25; ++step) EXPECT_EQ(shown[step], Expected(255 - step * 10)) << "step " << step;
  EXPECT_EQ(shown.back(), kNormal);
  EXPECT_EQ(button.Count(), 0);
  EXPECT_FALSE(button.Animating());
}

TEST_F(KVTButtonTest, FadeReversedHalfWayContinuesFromTheLevelReached) {
  Enter(button);
  for (int tick = 0; tick < 5; ++tick) button.MYTIMETick();  // levels 0 .. 40 shown
  // The count is one step ahead of what is drawn: level 40 was shown last, yet Count is 50.
  EXPECT_EQ(button.Count(), 50);

  Leave(button);
  EXPECT_FALSE(button.Entering());
  const std::vector<QColor> shown = RunFade();
  // The fade down resumes from the count, not from the last level drawn. It goes 50, 40, 30, 20,
  // 10, then the tick that passes 0 shows normal, six colours in all.
  const std::vector<QColor> expected = {Expected(50), Expected(40), Expected(30), Expected(20), Expected(10), kNormal};
  EXPECT_EQ(shown, expected);
  EXPECT_EQ(button.Count(), 0);
}

TEST_F(KVTButtonTest, PressAndReleaseShowPressedThenHoverAndClick) {
  int clicks = 0;
  QObject::connect(&button, &TKVTButton::OnClick, [&] { ++clicks; });
  Enter(button);
  button.MYTIMETick();

  // A press stops the fade, jumps the count to 255 and shows the pressed picture. The click comes
  // only on the release, which brings back hover.
  Mouse(button, QEvent::MouseButtonPress);
  EXPECT_EQ(Shown(button), kPressed);
  EXPECT_FALSE(button.Animating());
  EXPECT_EQ(button.Count(), 255);
  EXPECT_EQ(clicks, 0);

  Mouse(button, QEvent::MouseButtonRelease);
  EXPECT_EQ(Shown(button), kHover);
  EXPECT_EQ(clicks, 1);

  // Leaving afterwards fades all the way down from 255.
  Leave(button);
  const std::vector<QColor> shown = RunFade();
  ASSERT_EQ(shown.size(), 26u);
  // Because the press left the count at 255, the fade down takes the full 26 steps.
  EXPECT_EQ(shown.front(), Expected(255));
  EXPECT_EQ(shown.back(), kNormal);
}

TEST_F(KVTButtonTest, ReleaseOutsideOrOtherButtonIsNoClick) {
  int clicks = 0;
  QObject::connect(&button, &TKVTButton::OnClick, [&] { ++clicks; });
  Mouse(button, QEvent::MouseButtonPress);
  // (500, 5) lies outside the 160-wide button, so releasing there gives no click. Neither does a
  // right press and release inside it.
  Mouse(button, QEvent::MouseButtonRelease, QPoint(500, 5));
  Mouse(button, QEvent::MouseButtonPress, QPoint(3, 3), Qt::RightButton);
  Mouse(button, QEvent::MouseButtonRelease, QPoint(3, 3), Qt::RightButton);
  EXPECT_EQ(clicks, 0);
}

TEST_F(KVTButtonTest, DisabledButtonShowsFourthPictureAndIgnoresThePointer) {
  int clicks = 0;
  QObject::connect(&button, &TKVTButton::OnClick, [&] { ++clicks; });
  // Disabled shows the fourth quarter. Enter starts no fade, a click does nothing and the count
  // stays 0. Enabling again brings back the normal picture.
  button.setEnabled(false);
  EXPECT_EQ(Shown(button), kDisabled);

  Enter(button);
  EXPECT_FALSE(button.Animating());
  EXPECT_FALSE(button.Entering());
  EXPECT_EQ(Shown(button), kDisabled);

  Click(button);
  EXPECT_EQ(clicks, 0);
  EXPECT_EQ(Shown(button), kDisabled);
  EXPECT_EQ(button.Count(), 0);

  button.setEnabled(true);
  EXPECT_EQ(Shown(button), kNormal);
}

TEST_F(KVTButtonTest, WithoutAniThePicturesSwitchAtOnce) {
  // With Ani off, Enter and Leave switch pictures at once and start no fade.
  button.SetAni(false);
  Enter(button);
  EXPECT_FALSE(button.Animating());
  EXPECT_EQ(Shown(button), kHover);
  Leave(button);
  EXPECT_FALSE(button.Animating());
  EXPECT_EQ(Shown(button), kNormal);
}

// The bounding box of the pixels that differ from the plain picture.
QRect InkBox(const QImage& image, const QColor& background) {
  // The box grows by one-pixel rectangles for each differing pixel, so it stays null when the
  // picture is untouched.
  QRect box;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y) != background) box |= QRect(x, y, 1, 1);
  return box;
}

TEST_F(KVTButtonTest, CaptionIsCentredAndMovedByItsOffsets) {
  button.SetMYTextColor(Qt::white);
  EXPECT_TRUE(InkBox(button.grab().toImage(), kNormal).isNull());  // no caption yet

  button.SetMYText("GIF");
  button.SetMYTextSize(23);
  const QRect caption = button.CaptionRect();
  QFont font("Arial");
  font.setBold(true);
  font.setPixelSize(23);
  const QFontMetrics metrics(font);
  // CaptionRect centres the text with integer halves: left is 80 minus half the bold 23-pixel
  // Arial advance, and top is 30 minus half the font height.
  EXPECT_EQ(caption.left(), 160 / 2 - metrics.horizontalAdvance("GIF") / 2);
  EXPECT_EQ(caption.top(), 60 / 2 - metrics.height() / 2);

  const QRect centred = InkBox(button.grab().toImage(), kNormal);
  ASSERT_FALSE(centred.isNull());
  // The ink may reach one pixel past either side of the caption box.
  EXPECT_TRUE(caption.adjusted(-1, 0, 1, 0).contains(centred)) << "ink outside the caption box";
  // Centred: the ink sits about as far from the left edge as from the right.
  EXPECT_LE(std::abs(centred.left() - (160 - 1 - centred.right())), 3);

  button.SetMYTextLeft_Space(7);
  button.SetMYTextTop_Space(5);
  const QRect moved = InkBox(button.grab().toImage(), kNormal);
  // The offsets move the drawn text by exactly 7 across and 5 down.
  EXPECT_EQ(moved, centred.translated(7, 5));
}

TEST_F(KVTButtonTest, CaptionIsDrawnInItsColourOnTheDisabledPicture) {
  button.SetMYText("None");
  button.SetMYTextColor(QColor(255, 255, 0));
  button.setEnabled(false);
  const QImage image = button.grab().toImage();
  const QRect ink = InkBox(image, kDisabled);
  ASSERT_FALSE(ink.isNull());
  bool sawTextColour = false;
  for (int y = ink.top(); y <= ink.bottom(); ++y)
    for (int x = ink.left(); x <= ink.right(); ++x) sawTextColour |= image.pixelColor(x, y) == QColor(255, 255, 0);
  EXPECT_TRUE(sawTextColour);
}

TEST_F(KVTButtonTest, CaptionSetWhileHoveredIsDrawnOverTheNormalPicture) {
  button.SetAni(false);
  Enter(button);
  EXPECT_EQ(Shown(button), kHover);
  // With Ani off the hover picture is shown, yet setting a caption redraws over the normal
  // picture.
  button.SetMYText("x");
  EXPECT_EQ(Shown(button), kNormal);
}

TEST(KVTButtonCanvas, EmptyPictureBecomesABitmapOfTheControlsSize) {
  TKVTButton button;
  button.resize(30, 20);
  // Canvas on an empty picture makes a bitmap of the widget's 30 x 20 size. Picture returns that
  // same image, so the red fill shows through it.
  QImage& canvas = button.Canvas();
  EXPECT_EQ(canvas.size(), QSize(30, 20));
  canvas.fill(Qt::red);
  EXPECT_EQ(button.Picture().pixelColor(0, 0), QColor(Qt::red));
}

TEST(KVTButtonCanvas, OnlyBitmapPicturesCanBeDrawnOn) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString png = folder.filePath("strip.png");
  const QString bmp = folder.filePath("strip.bmp");
  ASSERT_TRUE(SolidStrip().save(png));
  ASSERT_TRUE(SolidStrip().save(bmp));

  TKVTButton fromBmp;
  ASSERT_TRUE(fromBmp.LoadPicture(bmp));
  EXPECT_EQ(fromBmp.size(), QSize(160, 60));
  EXPECT_NO_THROW(fromBmp.Canvas());

  TKVTButton fromPng;
  // A bitmap file gives a Canvas, but a PNG makes Canvas throw EInvalidGraphicOperation. A missing
  // file makes LoadPicture return false.
  ASSERT_TRUE(fromPng.LoadPicture(png));
  try {
    fromPng.Canvas();
    FAIL() << "no error for a PNG picture";
  } catch (const EInvalidGraphicOperation& error) {
    EXPECT_STREQ(error.what(), "Can only modify an image if it contains a bitmap");
  }

  TKVTButton missing;
  EXPECT_FALSE(missing.LoadPicture(folder.filePath("none.png")));
}

}  // namespace
}  // namespace cw
