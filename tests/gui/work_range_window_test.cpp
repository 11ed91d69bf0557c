// The work range through the real main window: dragging the markers, the
// Previous and Next buttons, and the TimeSet dialog.
#include "app/main_window.h"
#include "common/rounding.h"
#include "common/time_text.h"
#include "controls/kvt_button.h"
#include "dialogs/time_form.h"
#include "modal_helpers.h"
#include "player/time_entry.h"
#include "player/timeline_geometry.h"
#include "player_window_fixture.h"
#include "window_parts.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

namespace cw {
namespace {

using test::PlayerWindow;

class WorkRange : public PlayerWindow {
 protected:
  int Track() const { return test::Part<QLabel>(*Form, "Image9")->width(); }
  void ExpectWorkBarBetweenMarkers() {
    EXPECT_EQ(test::Part<QLabel>(*Form, "work_image")->x(), test::Part<QLabel>(*Form, "Panel1")->x() + 10);
    EXPECT_EQ(test::Part<QLabel>(*Form, "work_image")->width(), test::Part<QLabel>(*Form, "Panel2")->x() -
                                                                    test::Part<QLabel>(*Form, "Panel1")->x() -
                                                                    test::Part<QLabel>(*Form, "Panel1")->width());
  }
  // The frames button and the Frames dialog's label, for the Frames dialog's
  // rate (1 per second by default).
  void ExpectOutputs() {
    const int64_t count = Round(State().EndTime / 1e6 - State().StartTime / 1e6);
    EXPECT_EQ(test::Part<TKVTButton>(*Form, "KVTButton7")->MYText(), QString::number(count));
    EXPECT_EQ(State().OutputFrameCount, count);
  }
};

TEST_F(WorkRange, DraggedMarkersSetThePointsLabelsAndOutputs) {
  Drag(test::Part<QLabel>(*Form, "Panel1"), 300);
  EXPECT_EQ(test::Part<QLabel>(*Form, "Panel1")->x(), 8 + 300);
  const int64_t start = StartMarkerPoint(State(), Track(), 308);
  EXPECT_EQ(State().StartTime, start);
  EXPECT_EQ(State().TimelinePos, start);
  EXPECT_EQ(DecoderPts(), start);  // the drop seeks there
  EXPECT_EQ(test::Part<QLabel>(*Form, "Label9")->text(), "Start point: 00:00:00");
  EXPECT_EQ(test::Part<QLabel>(*Form, "Image_pro")->width(), ProgressBarWidth(State(), Track(), start));
  ExpectWorkBarBetweenMarkers();

  Drag(test::Part<QLabel>(*Form, "Panel2"), -300);
  const int endLeft = test::Part<QLabel>(*Form, "Panel2")->x();
  const int64_t end = EndMarkerPoint(State(), Track(), endLeft);
  EXPECT_EQ(State().EndTime, end);
  EXPECT_EQ(DecoderPts(), end);
  EXPECT_EQ(test::Part<QLabel>(*Form, "Label12")->text(), "End point: 00:00:01");
  EXPECT_TRUE(State().EndStepping);
  ExpectWorkBarBetweenMarkers();
  ExpectOutputs();
}

TEST_F(WorkRange, MarkersAreHeldInBoundsAndThePointsInsideTheVideo) {
  Drag(test::Part<QLabel>(*Form, "Panel1"), -100);
  EXPECT_EQ(test::Part<QLabel>(*Form, "Panel1")->x(), 8);
  EXPECT_EQ(State().StartTime, 1);  // the far left gives 1 µs

  Drag(test::Part<QLabel>(*Form, "Panel2"), 400);
  EXPECT_EQ(test::Part<QLabel>(*Form, "Panel2")->x(), test::Part<QLabel>(*Form, "Image8")->width() - 18);
  EXPECT_EQ(State().EndTime, State().VideoDuration - 1);

  Drag(test::Part<QLabel>(*Form, "Panel1"), 2000, 8);  // stops 10 pixels short of the end marker
  EXPECT_EQ(test::Part<QLabel>(*Form, "Panel1")->x(), test::Part<QLabel>(*Form, "Panel2")->x() - 10);
  Drag(test::Part<QLabel>(*Form, "Panel2"), -2000, 8);  // and the end marker 10 pixels after the start marker
  EXPECT_EQ(test::Part<QLabel>(*Form, "Panel2")->x(), test::Part<QLabel>(*Form, "Panel1")->x() + 10);
  ExpectWorkBarBetweenMarkers();
  EXPECT_EQ(test::Part<QLabel>(*Form, "work_image")->width(), 0);
}

TEST_F(WorkRange, PreviousAndNextStepTheEnds) {
  // The start point 0.8 s before the preview's position while it is 0.
  ClickAt(test::Part<QLabel>(*Form, "Image9"), QPoint(6 + static_cast<int>(Round(35 * Track() / 50.0)), 1));  // 1.4 s
  const int64_t preview = State().EstimatedPos;
  Click(test::Part<TKVTButton>(*Form, "PREV_BUTTON"));
  EXPECT_EQ(State().StartTime, preview - 800000);
  EXPECT_EQ(test::Part<QLabel>(*Form, "Panel1")->x(), StartMarkerLeft(State(), Track(), State().StartTime));
  EXPECT_EQ(test::Part<QLabel>(*Form, "Label9")->text(), "Start point: 00:00:00");
  ExpectWorkBarBetweenMarkers();

  // After a drop of the end marker, Next steps on from the picture the drop
  // showed, one picture per press; the frames caption stays as the drop left it.
  Drag(test::Part<QLabel>(*Form, "Panel2"), -200);
  const int64_t dropped = DecoderPts();
  const QString framesCaption = test::Part<TKVTButton>(*Form, "KVTButton7")->MYText();
  Click(test::Part<TKVTButton>(*Form, "NEXT_BUTTON"));
  Click(test::Part<TKVTButton>(*Form, "NEXT_BUTTON"));
  EXPECT_EQ(State().EndTime, dropped + 2 * 40000);
  EXPECT_EQ(DecoderPts(), State().EndTime);
  EXPECT_EQ(test::Part<QLabel>(*Form, "Panel2")->x(), EndMarkerLeft(State(), Track(), State().EndTime));
  EXPECT_EQ(test::Part<QLabel>(*Form, "Label12")->text(),
            QString::fromStdString("End point: " + FormatTimeHMS(State().EndTime)));
  EXPECT_EQ(test::Part<TKVTButton>(*Form, "KVTButton7")->MYText(), framesCaption);
  ExpectWorkBarBetweenMarkers();
}

TEST_F(WorkRange, TimeSetTakesATypedRangeAndRefusesABadOne) {
  QString message;
  test::WhenModal<TForm_time>([&](TForm_time* form) {
    const auto edits = form->Edits();
    EXPECT_EQ(edits[5]->text(), "02");  // opened with the work range
    edits[2]->setText("02");            // start 00:00:02 = end: refused
    test::AnswerMessageBox(&message);
    form->findChild<QPushButton*>("Button1")->click();
    EXPECT_TRUE(form->isVisible());
    edits[2]->setText("01");
    form->findChild<QPushButton*>("Button1")->click();
  });
  Click(test::Part<TKVTButton>(*Form, "KVTButton8"));
  EXPECT_EQ(message.split('\n').first(), "Time Error: It may cause by the reasons below.");
  EXPECT_EQ(State().StartTime, 1000000);
  EXPECT_EQ(State().EndTime, 2000000);
  EXPECT_EQ(DecoderPts(), 1000000);
  EXPECT_EQ(test::Part<QLabel>(*Form, "Panel1")->x(), StartMarkerLeft(State(), Track(), 1000000));
  EXPECT_EQ(test::Part<QLabel>(*Form, "Panel2")->x(), EndMarkerLeft(State(), Track(), 2000000));
  EXPECT_EQ(test::Part<QLabel>(*Form, "Label9")->text(), "Start point: 00:00:01");
  EXPECT_EQ(test::Part<QLabel>(*Form, "Label12")->text(), "End point: 00:00:02");
  ExpectWorkBarBetweenMarkers();
  ExpectOutputs();

  // Cancel leaves everything as it was.
  test::WhenModal<TForm_time>([&](TForm_time* form) {
    form->Edits()[2]->setText("00");
    form->findChild<QPushButton*>("Button2")->click();
  });
  Click(test::Part<TKVTButton>(*Form, "KVTButton8"));
  EXPECT_EQ(State().StartTime, 1000000);
}

}  // namespace
}  // namespace cw
