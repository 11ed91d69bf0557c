// The main window's expected size: made in the background after a load and after
// each change of the choices, and shown in its label.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <memory>

#include "app/main_window.h"
#include "app/size_estimate_worker.h"
#include "dialogs/format_form.h"
#include "gui/fresh_home_window.h"
#include "gui/gui_events.h"
#include "gui/modal_answers.h"
#include "support/clip_fixtures.h"
#include "window_parts.h"

namespace cw {
namespace {

class EstimateWindow : public test::FreshHomeWindow {
 protected:
  void SetUp() override {
    FreshHomeWindow::SetUp();
    FWorker = FForm->findChild<TSizeEstimateWorker*>();
    ASSERT_NE(FWorker, nullptr);
  }

  QString Shown() const { return test::Part<QLabel>(*FForm, "EstimateLabel")->text(); }

  // Chooses `format` in the Format dialog and presses OK, as a person does.
  void ChooseFormat(int format) {
    auto* dialog = test::Part<TForm_Format>(*FForm, "Form_Format");
    QTimer::singleShot(0, dialog, [=] {
      test::Part<QComboBox>(*dialog, "ComboBox1")->setCurrentIndex(format);
      QTest::mouseClick(test::Part<QPushButton>(*dialog, "Button1"), Qt::LeftButton);
    });
    test::Click(*test::Part<TKVTButton>(*FForm, "KVTButton6"));
  }

  TSizeEstimateWorker* FWorker = nullptr;
};

TEST_F(EstimateWindow, ShowsNothingWithoutAVideo) { EXPECT_TRUE(Shown().isEmpty()); }

// 2 s at one picture a second, 160 x 120: two 24-bit BMPs of 54 + 160 × 120 × 3
// bytes each, 115308 bytes (115 kB), which the estimate makes whole.
TEST_F(EstimateWindow, FollowsAChangeOfFormatWithoutBlockingTheWindow) {
  QSignalSpy ready(FWorker, &TSizeEstimateWorker::Ready);
  test::TModalAnswers answers([](QWidget& modal) { modal.close(); });
  FForm->OpenFile(QString::fromStdString(test::TestPatternClip("25", 2, "mp4", "160x120")));
  ASSERT_TRUE(ready.wait(20000));
  const QString gif = Shown();
  EXPECT_TRUE(gif.startsWith("Expected size: about ")) << gif.toStdString();
  EXPECT_NE(ready.takeLast().at(0).toLongLong(), 115308);

  ChooseFormat(ofBmp);
  // Until the new size comes, the old one stays in view, marked as being updated.
  EXPECT_EQ(Shown(), gif + " …");
  ASSERT_TRUE(ready.wait(20000));
  EXPECT_EQ(ready.takeLast().at(0).toLongLong(), 115308);
  EXPECT_EQ(Shown(), "Expected size: about 115 kB");
}

// Changes that come quickly one after the other end with the last one's size in
// view: an estimate made for an earlier choice never shows over it.
TEST_F(EstimateWindow, EndsWithTheNewestChoicesSize) {
  QSignalSpy ready(FWorker, &TSizeEstimateWorker::Ready);
  test::TModalAnswers answers([](QWidget& modal) { modal.close(); });
  FForm->OpenFile(QString::fromStdString(test::TestPatternClip("25", 2, "mp4", "160x120")));
  ASSERT_TRUE(ready.wait(20000));
  ready.clear();
  for (const int format : {ofPng, ofJpeg, ofTga, ofBmp}) ChooseFormat(format);
  const QString bmp = QStringLiteral("Expected size: about 115 kB");
  ASSERT_TRUE(QTest::qWaitFor([&] { return Shown() == bmp; }, 20000)) << Shown().toStdString();
  QTest::qWait(500);  // anything else still on its way comes in now
  EXPECT_EQ(Shown(), bmp);
  ASSERT_FALSE(ready.isEmpty());
  EXPECT_EQ(ready.last().at(0).toLongLong(), 115308);
}

}  // namespace
}  // namespace cw
