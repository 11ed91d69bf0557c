// The Format card of the real window says what a run will make: the format,
// and for an animated GIF the quality and delay chosen in the Format dialog.

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "controls/kvt_button.h"
#include "fresh_home_window.h"
#include "gui/gui_events.h"
#include "support/clip_fixtures.h"
#include "window_parts.h"

namespace cw {
namespace {

class FormatCard : public test::FreshHomeWindow {
 protected:
  // Chooses in the Format dialog as a person does, and presses OK.
  void Choose(int format, int quality, const char* delay) {
    QWidget* dialog = test::Part<QWidget>(*FForm, "Form_Format");
    QTimer::singleShot(0, dialog, [=] {
      test::Part<QComboBox>(*dialog, "ComboBox1")->setCurrentIndex(format);
      test::Part<QComboBox>(*dialog, "ComboBox2")->setCurrentIndex(quality);
      test::Part<QLineEdit>(*dialog, "ani_delay")->setText(QString::fromLatin1(delay));
      QTest::mouseClick(test::Part<QPushButton>(*dialog, "Button1"), Qt::LeftButton);
    });
    test::Click(*Card());
  }
  TKVTButton* Card() const { return test::Part<TKVTButton>(*FForm, "KVTButton6"); }
  QLabel* Detail() const { return test::Part<QLabel>(*FForm, "FormatDetail"); }
};

TEST_F(FormatCard, SaysTheFormatAndForAnAnimatedGifTheQualityAndDelay) {
  EXPECT_EQ(Card()->MYText(), "Animated GIF");
  EXPECT_TRUE(Detail()->isVisible());
  EXPECT_EQ(Detail()->text(), "Best Quality (slowest) \u00B7 0.1 s");
  EXPECT_EQ(Card()->toolTip(), "Animated GIF \u00B7 Best Quality (slowest) \u00B7 0.1 s");
  // The cards take clicks once a video is loaded.
  ASSERT_TRUE(Load(test::TestPatternClip("25", 1, "mp4", "64x48")).isEmpty());

  const struct {
    int Format, Quality;
    const char* Delay;
    const char* Caption;
    const char* Detail;  // empty: no detail line
  } cases[] = {
      {ofAnimatedGif, 7, "0.25", "Animated GIF", "High Quality, Small File \u00B7 0.25 s"},
      {ofAnimatedGif, 5, "2", "Animated GIF", "Windows 4 GrayScale \u00B7 2 s"},
      {ofPng, 7, "0.25", "PNG", ""},
      {ofStillGif, 7, "0.25", "Still GIF", ""},
      {ofAnimatedGif, 0, "0.1", "Animated GIF", "Best Quality (slowest) \u00B7 0.1 s"},
  };
  for (const auto& c : cases) {
    Choose(c.Format, c.Quality, c.Delay);
    const QString detail = QString::fromUtf8(c.Detail);
    EXPECT_EQ(Card()->MYText().toStdString(), c.Caption) << c.Caption;
    EXPECT_EQ(Detail()->isVisible(), !detail.isEmpty()) << c.Detail;
    // The whole line fits the card: nothing is cut off.
    if (!detail.isEmpty()) {
      EXPECT_EQ(Detail()->text().toStdString(), c.Detail);
    }
    EXPECT_EQ(Card()->toolTip(),
              detail.isEmpty() ? QString::fromUtf8(c.Caption) : QString::fromUtf8(c.Caption) + " \u00B7 " + detail);
    // The detail line lies inside the card.
    EXPECT_TRUE(Card()->rect().contains(Detail()->geometry()));
  }
}

}  // namespace
}  // namespace cw
