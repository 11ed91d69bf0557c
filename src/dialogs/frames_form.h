#pragma once

// TForm_frames: the Frames dialog. Minimal version holding the images per
// second; the dialog's controls come with the option dialogs.

#include <QDialog>
#include <QString>

#include "player/player_state.h"
#include "settings/conversion_settings.h"

namespace cw {

class TForm_frames : public QDialog {
  Q_OBJECT

public:
  explicit TForm_frames(QWidget* parent = nullptr);

  void FillSettings(ConversionSettings& settings) const;  // ImagesPerSecond
  void PrimeForVideo(const PlayerState& state);
  QString ButtonCaption() const;                          // KVTButton7's text

private:
  QString FImagesPerSecond = QStringLiteral("1");
  int FOutputFrameCount = 0;
};

}  // namespace cw
