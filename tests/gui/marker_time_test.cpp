// While a marker is dragged on the real window, the time it stands for shows
// beside it to the millisecond; the point texts keep whole seconds and give the
// exact point in their tooltips.

#include <gtest/gtest.h>

#include <QLabel>
#include <QTest>

#include "common/time_text.h"
#include "player/timeline_geometry.h"
#include "player_window_fixture.h"
#include "window_parts.h"

namespace cw {
namespace {

// Drags the start and end markers across the timeline in five moves, checking after each move that
// the floating time label shows the marker's current point to the millisecond beside it, then that
// the label hides on release, the stored time equals the last one shown, and the point text keeps
// whole seconds while its tooltip keeps milliseconds.
class MarkerTime : public test::PlayerWindow {};

TEST_F(MarkerTime, ADraggedMarkerShowsItsTimeBesideItAndTheDropTakesThatTime) {
  // Each case names a marker, its drag offset (start rightward, end leftward), which point it
  // sets, and the label reporting that point.
  const struct {
    const char* Marker;
    int Dx;
    bool Start;
    const char* Label;
    const char* Prefix;
  } cases[] = {
      {"Panel1", 317, true, "Label9", "Start point: "},
      {"Panel2", -293, false, "Label12", "End point: "},
  };
  for (const auto& c : cases) {
    auto* marker = test::Part<QLabel>(*Form, c.Marker);
    auto* tip = test::Part<QLabel>(*Form, "MarkerTime");
    const int track = test::Part<QLabel>(*Form, "Image9")->width();
    // Reads the marker's current x on every call, so each step is checked against where the marker
    // is now.
    const auto pointNow = [&] {
      return c.Start ? StartMarkerPoint(State(), track, marker->x()) : EndMarkerPoint(State(), track, marker->x());
    };
    EXPECT_FALSE(tip->isVisible()) << c.Marker;

    const QPoint from = At(marker, marker->rect().center());
    QTest::mousePress(Window(), Qt::LeftButton, Qt::NoModifier, from);
    QString shownLast;
    for (int step = 1; step <= 5; ++step) {
      // Integer division spreads the offset: for 317 the moves reach 63, 126, 190, 253 and 317
      // pixels.
      QTest::mouseMove(Window(), from + QPoint(c.Dx * step / 5, 0));
      ASSERT_TRUE(tip->isVisible()) << c.Marker << " step " << step;
      EXPECT_EQ(tip->text().toStdString(), FormatTimeHMSZ(pointNow())) << c.Marker << " step " << step;
      // Beside the marker, on its inner side, at its height, inside the panel.
      const bool besideInner =
          c.Start ? tip->x() >= marker->x() + marker->width() : tip->x() + tip->width() <= marker->x();
      EXPECT_TRUE(besideInner) << c.Marker << " tip at " << tip->x() << ", marker at " << marker->x();
      EXPECT_LT(std::abs(tip->geometry().center().y() - marker->geometry().center().y()), 2) << c.Marker;
      EXPECT_TRUE(tip->parentWidget()->rect().contains(tip->geometry())) << c.Marker;
      shownLast = tip->text();
    }
    // Released at the full offset, where the last move left the marker.
    QTest::mouseRelease(Window(), Qt::LeftButton, Qt::NoModifier, from + QPoint(c.Dx, 0));
    EXPECT_FALSE(tip->isVisible()) << c.Marker;

    const int64_t point = c.Start ? State().StartTime : State().EndTime;
    EXPECT_EQ(QString::fromStdString(FormatTimeHMSZ(point)), shownLast) << c.Marker;
    // A drop on a whole second would make both texts agree trivially.
    EXPECT_NE(point % 1000000, 0) << "the case should drop between whole seconds";
    auto* label = test::Part<QLabel>(*Form, c.Label);
    EXPECT_EQ(label->text().toStdString(), c.Prefix + FormatTimeHMS(point)) << c.Marker;
    EXPECT_EQ(label->toolTip().toStdString(), c.Prefix + FormatTimeHMSZ(point)) << c.Marker;
  }
}

}  // namespace
}  // namespace cw
