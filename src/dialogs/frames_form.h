// TForm_frames: how many images per second a conversion takes, with the count
// of output frames for the current work range shown as the rate is edited.
#pragma once

#include <QString>

#include "dialogs/option_dialog.h"
#include "player/player_state.h"
#include "settings/conversion_settings.h"

namespace Ui {
class TForm_frames;
}

namespace cw {

class TForm_frames : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TForm_frames(QWidget* parent = nullptr);
  ~TForm_frames() override;

  // ImagesPerSecond: the IPS text.
  void Load(const ConversionSettings& settings) override;
  void Store(ConversionSettings& settings) override;
  // At each load: the total frame count and the output count. The dialog
  // keeps reading `state` (the main window's record, which outlives it) for
  // the work range and the frame rate.
  void PrimeForVideo(const PlayerState& state);
  // The work range or the rate changed: the count the range now gives.
  void ShowOutputCount(int count);

  // The output frame count for the IPS text and the current work range.
  int32_t OutputFrameCount() const;

 protected:
  // The rate must be a number from 0.1 to the video's frame rate, the range the
  // arrows step in.
  bool InputUsable() override;

 private:
  void IPSChange();
  void StepRate(int direction);

  Ui::TForm_frames* ui;
  const PlayerState* FState = nullptr;
  QString FCountText;  // the count as the last OK, load or range change showed it
};

}  // namespace cw
