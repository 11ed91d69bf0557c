// TForm_time: the TimeSet dialog. Both ends of the work range typed as two-digit
// hours, minutes and seconds, filled from the work range at each opening; OK
// checks them and hands them to the window, which seeks and moves the markers.
#pragma once

#include <QDialog>
#include <QString>
#include <array>
#include <cstdint>

#include "player/player_state.h"

class QLineEdit;

namespace Ui {
class TForm_time;
}

namespace cw {

class TForm_time : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_time(QWidget* parent = nullptr);
  ~TForm_time() override;

  // Fills the six edits from the work range and remembers the video's duration
  // for the checks of OK.
  void ShowRange(const PlayerState& state);
  // ShowRange, then shows the dialog modally, centred over `mainWindow`.
  int OpenFor(const PlayerState& state, const QWidget* mainWindow);

  // The six edits in order: start hours, minutes, seconds, end hours, minutes, seconds.
  std::array<QLineEdit*, 6> Edits() const;

  void Button1Click();  // OK
  void Button2Click();  // Cancel

 signals:
  // OK with a range inside the video and start before end; emitted before the
  // dialog closes, while it shows the hourglass.
  void rangeAccepted(qint64 startTime, qint64 endTime);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QString StartText() const;
  QString EndText() const;

  Ui::TForm_time* FUi;
  int64_t FVideoDuration = 0;
};

}  // namespace cw
