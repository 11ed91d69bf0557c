#pragma once

// TForm_size: the Size dialog. Minimal version holding the values the window
// needs; the dialog's controls come with the option dialogs.

#include <QDialog>
#include <QString>

#include "player/player_state.h"
#include "settings/conversion_settings.h"

namespace cw {

class TForm_size : public QDialog {
  Q_OBJECT

public:
  explicit TForm_size(QWidget* parent = nullptr);

  void FillSettings(ConversionSettings& settings) const;  // SizeMode, OutputWidth/Height, Interpolation
  void PrimeForVideo(const PlayerState& state);           // at each load
  QString ButtonCaption() const;                          // the text KVTButton2 shows after OK

private:
  TSizeMode FSizeMode = smOriginalSize;
  QString FWidth = QStringLiteral("0");
  QString FHeight = QStringLiteral("0");
  int FInterpolation = ipSharpen;
};

}  // namespace cw
