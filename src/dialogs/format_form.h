#pragma once

// TForm_Format: the Format dialog. Minimal version: it reads the stored format
// from the settings file when created and hands the format choices to a run;
// the dialog's controls come with the option dialogs.

#include <QDialog>
#include <QString>
#include <string>

#include "settings/conversion_settings.h"
#include "settings/setup_ini.h"

namespace cw {

class TForm_Format : public QDialog {
  Q_OBJECT

public:
  TForm_Format(TSetupIni& setup, QWidget* parent = nullptr);

  void FillSettings(ConversionSettings& settings) const;  // format, per-format choices, GIF quality, dither, FrameDelay
  void StoreFrameDelay(const std::string& frameDelay);    // the run's rewrite of FrameDelay
  QString ButtonCaption() const;                          // KVTButton6's text

private:
  TSetupIni& FSetup;
  ConversionSettings FChoices;  // only the format fields are used
  QString FCaption = QStringLiteral("Animated GIF");
};

}  // namespace cw
