// The player through the real main window: play, pause, stop, timeline
// clicks, and what may happen while the play loop delivers events.
#include "app/preview_player.h"
#include "app/main_window.h"
#include "controls/kvt_button.h"
#include "modal_helpers.h"
#include "player/timeline_geometry.h"
#include "player_window_fixture.h"
#include "window_parts.h"

#include <QLabel>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "convert/result_names.h"
#include "media/ff_decoder.h"
#include "modal_answers.h"
#include "settings/settings_tables.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

class Player : public test::PlayerWindow {
 protected:
  // Runs `step` `ms` milliseconds from now, inside whatever loop delivers events then.
  void After(int ms, std::function<void()> step) { QTimer::singleShot(ms, Form.get(), step); }
};

struct TButtonsSeen {
  bool PlayVisible, PauseVisible, RangeEnabled, TimerOn, Idle;
};

TButtonsSeen Buttons(TForm1& form) {
  return {test::Part<TKVTButton>(form, "PLAY_BUTTON")->isVisible(),
          test::Part<TKVTButton>(form, "PAUSE_BUTTON")->isVisible(),
          test::Part<TKVTButton>(form, "PREV_BUTTON")->isEnabled() &&
              test::Part<TKVTButton>(form, "NEXT_BUTTON")->isEnabled() &&
              test::Part<TKVTButton>(form, "RUN_BUTTON")->isEnabled() &&
              test::Part<TKVTButton>(form, "CAP_BUTTON")->isEnabled() &&
              test::Part<TKVTButton>(form, "KVTButton8")->isEnabled(),
          form.PreviewAdvancing(), form.Player().PlaybackIdle};
}

void ExpectIdle(TForm1& form, const char* when) {
  const TButtonsSeen seen = Buttons(form);
  EXPECT_TRUE(seen.PlayVisible) << when;
  EXPECT_FALSE(seen.PauseVisible) << when;
  EXPECT_TRUE(seen.RangeEnabled) << when;
  EXPECT_FALSE(seen.TimerOn) << when;
  EXPECT_TRUE(seen.Idle) << when;
}

TEST_F(Player, PlaysToTheEndPointWithTheButtonsAndProgressInStep) {
  TButtonsSeen during{};
  After(400, [&] { during = Buttons(*Form); });
  Click(test::Part<TKVTButton>(*Form, "PLAY_BUTTON"));  // returns when the play loop has ended

  EXPECT_FALSE(during.PlayVisible);
  EXPECT_TRUE(during.PauseVisible);
  EXPECT_FALSE(during.RangeEnabled);
  EXPECT_TRUE(during.TimerOn);
  EXPECT_FALSE(during.Idle);

  ExpectIdle(*Form, "after the end point");
  EXPECT_EQ(DecoderPts(), 1960000);  // the last picture: the end point is the duration
  // The play timer moved the progress bar with the played position.
  EXPECT_GT(State().TimelinePos, 1400000);
  EXPECT_EQ(test::Part<QLabel>(*Form, "Image_pro")->width(),
            ProgressBarWidth(State(), test::Part<QLabel>(*Form, "Image9")->width(), State().TimelinePos));

  // Play where the video ran out starts over from the start point.
  int64_t early = -1;
  After(150, [&] {
    early = DecoderPts();
    Click(test::Part<TKVTButton>(*Form, "PAUSE_BUTTON"));
  });
  Click(test::Part<TKVTButton>(*Form, "PLAY_BUTTON"));
  EXPECT_GE(early, 0);
  EXPECT_LT(early, 500000);
  ExpectIdle(*Form, "after the pause");
}

TEST_F(Player, PauseHoldsThePositionAndStopRewindsToTheStartPoint) {
  After(500, [&] { Click(test::Part<TKVTButton>(*Form, "PAUSE_BUTTON")); });
  Click(test::Part<TKVTButton>(*Form, "PLAY_BUTTON"));
  ExpectIdle(*Form, "after the pause");
  const int64_t paused = DecoderPts();
  EXPECT_GT(paused, 0);
  EXPECT_LT(paused, 1500000);

  // Playing on continues from the paused picture, not from the start.
  int64_t resumed = -1;
  After(100, [&] {
    resumed = DecoderPts();
    Click(test::Part<TKVTButton>(*Form, "PAUSE_BUTTON"));
  });
  Click(test::Part<TKVTButton>(*Form, "PLAY_BUTTON"));
  EXPECT_GE(resumed, paused);

  Click(test::Part<TKVTButton>(*Form, "STOP_BUTTON"));
  EXPECT_EQ(DecoderPts(), 0);
  EXPECT_EQ(test::Part<QLabel>(*Form, "Image_pro")->width(), 0);
  ExpectIdle(*Form, "after stop");

  // A click on the preview toggles play and pause like the buttons.
  bool playing = false;
  After(150, [&] {
    playing = !State().PlaybackIdle;
    QTest::mouseClick(test::Part<TPreviewDisplay>(*Form, "Display"), Qt::LeftButton);
  });
  QTest::mouseClick(test::Part<TPreviewDisplay>(*Form, "Display"), Qt::LeftButton);
  EXPECT_TRUE(playing);
  ExpectIdle(*Form, "after the second click on the preview");
}

// frame = Round((X - 6) / (W / TotalFrames)); only the track right of the
// progress bar takes clicks, since the bar lies over it.
TEST_F(Player, TimelineClickSeeksRightOfTheProgressBarOnly) {
  const int track = test::Part<QLabel>(*Form, "Image9")->width();
  const double perFrame = static_cast<double>(track) / State().TotalFrames;
  const int x = 6 + static_cast<int>(30 * perFrame + 0.5);  // frame 30: 1.2 s
  ClickAt(test::Part<QLabel>(*Form, "Image9"), QPoint(x, 1));
  EXPECT_EQ(DecoderPts(), 1200000);
  EXPECT_EQ(test::Part<QLabel>(*Form, "Image_pro")->width(), ProgressBarWidth(State(), track, 1200000));
  EXPECT_EQ(State().StartTime, 0);  // the work range stays
  EXPECT_EQ(State().TimelinePos, 0);

  ClickAt(test::Part<QLabel>(*Form, "Image9"), QPoint(test::Part<QLabel>(*Form, "Image_pro")->width() / 2, 1));
  EXPECT_EQ(DecoderPts(), 1200000) << "a click on the progress bar seeks nowhere";
}

// Esc held while a seek decodes forward aborts it: no progress bar update.
TEST_F(Player, EscDuringASeekAbortsItAndSkipsTheUpdates) {
  // One key picture at the start: a seek to 3 s decodes 75 pictures forward.
  Form->OpenFile(QString::fromStdString(test::TestPatternClip("25", 4, "mp4")));
  const int track = test::Part<QLabel>(*Form, "Image9")->width();
  const QPoint threeSeconds(6 + static_cast<int>(75 * static_cast<double>(track) / State().TotalFrames + 0.5), 1);
  After(5, [&] { QTest::keyPress(Form.get(), Qt::Key_Escape); });
  ClickAt(test::Part<QLabel>(*Form, "Image9"), threeSeconds);
  EXPECT_TRUE(State().EscapeHeld);
  EXPECT_LT(DecoderPts(), 3000000);
  EXPECT_EQ(test::Part<QLabel>(*Form, "Image_pro")->width(), 0);

  QTest::keyRelease(Form.get(), Qt::Key_Escape);
  ClickAt(test::Part<QLabel>(*Form, "Image9"), threeSeconds);
  EXPECT_EQ(DecoderPts(), 3000000);
  EXPECT_EQ(test::Part<QLabel>(*Form, "Image_pro")->width(), ProgressBarWidth(State(), track, 3000000));
}

// Things a person can do while the play loop delivers events: none may crash
// or leave a button in the wrong state.
TEST_F(Player, SurvivesPausePlayAMarkerDropAndAnotherVideoWhilePlaying) {
  const QString otherVideo = QString::fromStdString(test::PlayerClip("80x60", 3));
  int64_t afterDrop = -1, startAfterDrop = -1;
  bool stillPlaying = false, playingOnNewVideo = false;
  After(200, [&] {
    // Pause and play within one delivery: the running loop simply goes on.
    Click(test::Part<TKVTButton>(*Form, "PAUSE_BUTTON"));
    Click(test::Part<TKVTButton>(*Form, "PLAY_BUTTON"));
  });
  After(350, [&] {
    Drag(test::Part<QLabel>(*Form, "Panel1"), 300);  // the drop seeks the playing position there
    afterDrop = DecoderPts();
    startAfterDrop = State().StartTime;
    stillPlaying = !State().PlaybackIdle && Form->PreviewAdvancing();
  });
  After(600, [&] {
    Form->OpenFile(otherVideo);
    After(300, [&] {
      playingOnNewVideo = State().VideoWidth == 80 && !State().PlaybackIdle;
      Click(test::Part<TKVTButton>(*Form, "PAUSE_BUTTON"));
    });
  });
  Click(test::Part<TKVTButton>(*Form, "PLAY_BUTTON"));
  EXPECT_TRUE(stillPlaying);
  EXPECT_TRUE(playingOnNewVideo) << "the loop goes on with the new video";
  EXPECT_GT(startAfterDrop, 0);
  EXPECT_GE(afterDrop, startAfterDrop);
  ExpectIdle(*Form, "after everything");
  EXPECT_EQ(State().VideoWidth, 80);
}

// A video loaded while the player runs plays on, and Run is not offered until the
// player stands still (Run then would sample from wherever playback had taken the
// decoder). Paused, the run samples exactly: at 1 image per second from a 25 fps
// video, pictures 0, 25 ... 600.
TEST_F(Player, ALoadDuringPlaybackNeverOffersRunAndTheRunSamplesExactly) {
  // 25 s, each picture different from every other, every picture a key picture.
  const std::string clip = test::MakeClip(
      "-f lavfi -i nullsrc=s=64x48:r=25 -vf \"format=yuv420p,geq=lum='mod(N+X,256)':cb='128+40*floor(N/256)':cr=128\" "
      "-t 25 -c:v libx264 -preset ultrafast -g 1 -pix_fmt yuv420p -an",
      "mp4");
  QTemporaryDir out;
  Form->Settings().OutputFolder = out.path().toStdString();
  Form->Settings().OutputFormat = ofBmp;
  bool offeredAfterLoad = true, offeredLater = true, playingOn = false;
  After(300, [&] {
    Form->OpenFile(QString::fromStdString(clip));
    offeredAfterLoad = test::Part<TKVTButton>(*Form, "RUN_BUTTON")->isEnabled();
    Form->Run();  // pressed all the same: nothing starts
    After(300, [&] {
      playingOn = State().VideoWidth == 64 && State().TotalFrames == 625 && !State().PlaybackIdle;
      offeredLater = test::Part<TKVTButton>(*Form, "RUN_BUTTON")->isEnabled();
      Click(test::Part<TKVTButton>(*Form, "PAUSE_BUTTON"));
    });
  });
  Click(test::Part<TKVTButton>(*Form, "PLAY_BUTTON"));
  EXPECT_TRUE(playingOn);
  EXPECT_FALSE(offeredAfterLoad);
  EXPECT_FALSE(offeredLater);
  const fs::path results = fs::path(out.path().toStdString()) / "OutputPics";
  EXPECT_FALSE(fs::exists(results));
  ExpectIdle(*Form, "paused after the load");
  ASSERT_GT(DecoderPts(), 0);  // playback took the decoder on from the start

  test::TModalAnswers answers([](QWidget& modal) { test::Press(modal, QMessageBox::No); });
  Form->Run();

  // Every decoded picture at 24 bits, to tell which one each still holds.
  std::vector<std::vector<uint8_t>> pictures;
  TFFDecoder decoder;
  ASSERT_TRUE(decoder.LoadAVLib(""));
  ASSERT_TRUE(decoder.LoadFile(clip));
  decoder.SetBitmapBitsPixel(24);
  TBitmap bitmap;
  while (decoder.Decode(-1) && decoder.CopyToBitmap(bitmap))
    pictures.emplace_back(bitmap.Bits(), bitmap.Bits() + bitmap.BitsSize());
  ASSERT_EQ(pictures.size(), 625u);
  std::vector<int> sampled, expected;
  for (int j = 0; j < 25; ++j) {
    expected.push_back(25 * j);
    const std::string file = ResultFileName(Form->Settings(), j, 25);
    std::ifstream in(file, std::ios::binary);
    const std::string bytes{std::istreambuf_iterator<char>(in), {}};
    uint32_t offset = 0;  // where the pixel rows start, as the BMP header says
    if (bytes.size() >= 54) std::memcpy(&offset, bytes.data() + 10, 4);
    const std::vector<uint8_t> pixels(bytes.begin() + std::min<std::ptrdiff_t>(offset, std::ssize(bytes)), bytes.end());
    const auto found = std::find(pictures.begin(), pictures.end(), pixels);
    sampled.push_back(found == pictures.end() ? -1 : static_cast<int>(found - pictures.begin()));
  }
  EXPECT_EQ(sampled, expected);
}

// A resize by the border keeps the preview playing, composed at the new size.
// (Checked by polling from timers, since the play loop runs below the test.)
TEST_F(Player, KeepsPlayingThroughAResize) {
  int64_t atResize = -1;
  bool advanced = false, timerOn = false;
  QSize composed, area;
  std::function<void(int)> poll = [&](int triesLeft) {
    area = test::Part<TPreviewDisplay>(*Form, "Display")->size() *
           test::Part<TPreviewDisplay>(*Form, "Display")->devicePixelRatio();
    composed = test::Part<TPreviewDisplay>(*Form, "Display")->Composed().size();
    timerOn = Form->PreviewAdvancing();
    advanced = DecoderPts() >= atResize + 200000 && composed == area;
    if (advanced || triesLeft == 0 || State().PlaybackIdle) Click(test::Part<TKVTButton>(*Form, "PAUSE_BUTTON"));
    else After(20, [&, triesLeft] { poll(triesLeft - 1); });
  };
  After(200, [&] {
    Form->resize(Form->width() + 200, Form->height() + 100);
    atResize = DecoderPts();
    After(20, [&] { poll(150); });
  });
  Click(test::Part<TKVTButton>(*Form, "PLAY_BUTTON"));
  EXPECT_TRUE(advanced) << "pictures shown after the resize up to " << DecoderPts();
  EXPECT_TRUE(timerOn);
  EXPECT_EQ(composed, area);
  ExpectIdle(*Form, "after the pause");
}

TEST_F(Player, ClosingWhilePlayingEndsTheLoopThenCloses) {
  After(300, [&] { Form->close(); });
  Click(test::Part<TKVTButton>(*Form, "PLAY_BUTTON"));
  QCoreApplication::processEvents();
  QTest::qWait(50);
  EXPECT_FALSE(Form->isVisible());
  EXPECT_TRUE(State().PlaybackIdle);
  EXPECT_FALSE(Form->PreviewAdvancing());
}

}  // namespace
}  // namespace cw
