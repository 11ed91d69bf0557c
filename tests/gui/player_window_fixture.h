// The real main window with its dialogs, shown on the offscreen screen with a
// generated clip loaded, and pointer input sent through the window as the
// window system would (hit-testing, implicit mouse grab while a button is held).
#pragma once

#include <gtest/gtest.h>
#include <QStandardPaths>
#include <QTest>
#include <QWindow>
#include <memory>

#include "app/main_window.h"
#include "support/clip_fixtures.h"

namespace cw::test {

// 2 s at 25 frames per second, every picture a key picture, so seeks land on
// their targets exactly and quickly.
inline std::string PlayerClip(const std::string& size = "64x48", int seconds = 2) {
  return MakeClip("-f lavfi -i testsrc2=s=" + size + ":r=25 -t " + std::to_string(seconds) +
                      " -c:v libx264 -preset ultrafast -g 1 -pix_fmt yuv420p",
                  "mp4");
}

class PlayerWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    QStandardPaths::setTestModeEnabled(true);
    Form = std::make_unique<TForm1>();
    ASSERT_TRUE(Form->Initialised());
    Form->CreateAboutWindow();
    Form->CreateDialogs();
    Form->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(Form.get()));
    Form->OpenFile(QString::fromStdString(PlayerClip()));
    ASSERT_TRUE(Form->Player().VideoLoaded());
  }
  void TearDown() override {
    Form->close();
    Form.reset();
  }

  // A point of `widget` in the window's coordinates.
  QPoint At(QWidget* widget, QPoint point) const { return widget->mapTo(Form.get(), point); }
  QWindow* Window() const { return Form->windowHandle(); }

  void ClickAt(QWidget* widget, QPoint point) {
    QTest::mouseClick(Window(), Qt::LeftButton, Qt::NoModifier, At(widget, point));
  }
  void Click(QWidget* widget) { ClickAt(widget, widget->rect().center()); }

  // Drags a marker by `dx` pixels in `steps` moves with the left button held.
  void Drag(QWidget* marker, int dx, int steps = 4) {
    QPoint point = At(marker, marker->rect().center());
    QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, point);
    for (int i = 1; i <= steps; ++i) QTest::mouseMove(Window(), point + QPoint(dx * i / steps, 0));
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, point + QPoint(dx, 0));
  }

  int64_t DecoderPts() const { return Form->Decoder().FrameInfo().PTS; }
  const PlayerState& State() const { return Form->Player(); }

  std::unique_ptr<TForm1> Form;
};

}  // namespace cw::test
