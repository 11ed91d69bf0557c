// Driving the option dialogs as a user does: typing into edits, clicking
// buttons, answering a modal window that a click opens.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cstdint>
#include <functional>
#include <memory>

#include "player/player_state.h"

namespace cw::test {

// Replaces the edit's text by typing `keys`, one key press each.
inline void Retype(QLineEdit* edit, const QString& keys) {
  edit->selectAll();
  QTest::keyClick(edit, Qt::Key_Backspace);
  QTest::keyClicks(edit, keys);
}

// Clicks a button where a user aims: on the check mark or radio circle for
// those, which hit only over the mark and the caption.
inline void ClickOn(QAbstractButton* button) {
  QTest::mouseClick(button, Qt::LeftButton, Qt::NoModifier, QPoint(8, button->height() / 2));
}

// While it lives, answers the first modal window other than `below` that
// appears (polling, since it opens inside a nested event loop).
class TModalAnswerer {
 public:
  explicit TModalAnswerer(std::function<void(QWidget*)> answer, QWidget* below = nullptr) {
    FPoll.setInterval(5);
    QObject::connect(&FPoll, &QTimer::timeout, [this, answer, below] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || modal == below) return;
      FSeen = true;
      FPoll.stop();
      answer(modal);
    });
    FPoll.start();
  }
  bool Seen() const { return FSeen; }

 private:
  QTimer FPoll;
  bool FSeen = false;
};

// What a message box opened over a dialog said.
struct TRefusal {
  bool Shown = false;
  QString Text;
  QWidget* Parent = nullptr;
};

// Clicks `button` of `dialog` and reads and closes the message box the click may
// open over it, as a person does.
inline TRefusal PressAndAnswer(QWidget& dialog, QAbstractButton* button) {
  TRefusal refusal;
  TModalAnswerer answerer(
      [&refusal](QWidget* modal) {
        refusal.Shown = true;
        if (auto* box = qobject_cast<QMessageBox*>(modal)) refusal.Text = box->text();
        refusal.Parent = modal->parentWidget();
        modal->close();
      },
      &dialog);
  QTest::mouseClick(button, Qt::LeftButton);
  return refusal;
}

// The facts a load leaves for a video of this size, rate and length, the work
// range being the whole video.
inline PlayerState LoadedVideo(int width, int height, int64_t frameRate, double seconds) {
  PlayerState state;
  state.VideoWidth = width;
  state.VideoHeight = height;
  state.AspectRatio = static_cast<double>(width) / height;
  state.FrameRate = frameRate;
  state.VideoDuration = static_cast<int64_t>(seconds * 1e6);
  state.TotalFrames = static_cast<int64_t>(frameRate * seconds + 0.5);
  state.FrameDuration = state.VideoDuration / state.TotalFrames;
  state.StartTime = 0;
  state.EndTime = state.VideoDuration;
  state.WorkSeconds = seconds;
  state.OutputFrameCount = static_cast<int32_t>(seconds + 0.5);
  return state;
}

}  // namespace cw::test
