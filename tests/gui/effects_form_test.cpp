/*
 * Tests the effects dialog: twelve picture buttons tagged 0 to 11 and laid out in two columns, the
 * sample image each effect draws, and how a click reports the effect's name through effectChosen
 * and closes the dialog. Clicks are queued with a zero-delay single shot so that they run inside
 * the event loop of exec. Tags outside 0 to 11 close the dialog without emitting anything.
 */
#include "dialogs/effects_form.h"
#include "controls/kvt_button.h"
#include "dialogs/effect_pictures.h"
#include "gui_events.h"
#include "window_parts.h"

#include <gtest/gtest.h>
#include <QSignalSpy>
#include <QTimer>

namespace cw {
namespace {

TEST(EffectsForm, TwelveButtonsInTwoColumnsInTagOrder) {
  TForm_Effects dialog;
  EXPECT_EQ(dialog.windowTitle(), "Effects");
  EXPECT_EQ(dialog.size(), QSize(443, 366));
  for (int tag = 0; tag < 12; ++tag) {
    const TKVTButton* button = test::EffectButton(dialog, tag);
    ASSERT_NE(button, nullptr);
    EXPECT_EQ(button->property("tag").toInt(), tag);
    // Even tags go in the left column at x 20 and odd tags at x 228, with rows 56 apart. Tag 5,
    // for example, sits at (228, 20 + 56 × 2 = 132).
    EXPECT_EQ(button->geometry(), QRect(tag % 2 == 0 ? 20 : 228, 20 + 56 * (tag / 2), 192, 40)) << tag;
    // The picture is four button widths wide: 4 × 192 by 40.
    EXPECT_EQ(button->Picture().deviceIndependentSize(), QSizeF(4 * 192, 40));
    EXPECT_TRUE(button->MYText().isEmpty()) << "the name is part of the picture";
  }
  EXPECT_EQ(EffectButtonText(1), "Black&White");
  EXPECT_EQ(EffectButtonText(4), "Invert");
}

TEST(EffectsForm, SamplesShowTheirEffect) {
  const QImage none = EffectSample(0, 1).convertToFormat(QImage::Format_RGB888);
  const QImage invert = EffectSample(4, 1).convertToFormat(QImage::Format_RGB888);
  ASSERT_EQ(none.size(), QSize(52, 32));
  int differing = 0;
  for (int y = 0; y < none.height(); ++y)
    for (int x = 0; x < none.width(); ++x) {
      const QRgb plain = none.pixel(x, y), inverted = invert.pixel(x, y);
      EXPECT_EQ(qRed(inverted), 255 - qRed(plain));
      EXPECT_EQ(qGreen(inverted), 255 - qGreen(plain));
      EXPECT_EQ(qBlue(inverted), 255 - qBlue(plain));
      // Counts the pixels whose channels differ, that is, the ones that are not grey.
      differing += qRed(plain) != qGreen(plain) || qGreen(plain) != qBlue(plain);
    }
  EXPECT_GT(differing, none.width() * none.height() / 2) << "the sample has colour to show";
  // Every effect changes the sample its own way.
  for (int a = 0; a < 12; ++a)
    for (int b = a + 1; b < 12; ++b) EXPECT_NE(EffectSample(a, 1), EffectSample(b, 1)) << a << " and " << b;
  // Scale 2 doubles the 52 x 32 sample to 104 x 64. Effect 2 leaves every pixel grey; this is
  // checked on a grid every 5 pixels across and 7 down.
  const QImage sharp = EffectSample(2, 2).convertToFormat(QImage::Format_RGB888);
  EXPECT_EQ(sharp.size(), QSize(104, 64));
  for (int y = 0; y < sharp.height(); y += 7)
    for (int x = 0; x < sharp.width(); x += 5) {
      const QRgb grey = sharp.pixel(x, y);
      EXPECT_TRUE(qRed(grey) == qGreen(grey) && qGreen(grey) == qBlue(grey));
    }
}

TEST(EffectsForm, ClickChoosesTheEffectAndCloses) {
  TForm_Effects dialog;
  QSignalSpy chosen(&dialog, &TForm_Effects::effectChosen);
  // Each click accepts its own exec, so the four tags give four emissions in this order.
  for (int tag : {4, 0, 11, 1}) {
    QTimer::singleShot(0, &dialog, [&dialog, tag] { test::Click(*test::EffectButton(dialog, tag)); });
    EXPECT_EQ(dialog.exec(), QDialog::Accepted);
  }
  ASSERT_EQ(chosen.count(), 4);
  EXPECT_EQ(chosen[0][0].toString(), "Invert");
  EXPECT_EQ(chosen[1][0].toString(), "None");
  EXPECT_EQ(chosen[2][0].toString(), "Blue");
  // The name sent for tag 1 is "Black/White", while the button text is "Black&White".
  EXPECT_EQ(chosen[3][0].toString(), "Black/White");
}

TEST(EffectsForm, CloseBoxAndUnknownTagsChooseNothing) {
  TForm_Effects dialog;
  QSignalSpy chosen(&dialog, &TForm_Effects::effectChosen);
  QTimer::singleShot(0, &dialog, [&dialog] { dialog.close(); });
  EXPECT_EQ(dialog.exec(), QDialog::Rejected);
  dialog.show();
  // Tag 12 is past the last button: the dialog still hides, but nothing is emitted, and the same
  // holds for -1.
  dialog.EffectButtonClick(12);
  EXPECT_FALSE(dialog.isVisible());
  dialog.show();
  dialog.EffectButtonClick(-1);
  EXPECT_EQ(chosen.count(), 0);
}

}  // namespace
}  // namespace cw
