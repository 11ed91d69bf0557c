#pragma once

// TForm_Format: the output format and its choices (JPEG quality, BMP, TGA and
// TIFF colours, the icon's size, colours and transparent colour, the animated
// GIF's delay, quality and dithering). The format choice is kept in Setup.ini.

#include <QString>
#include <string>

#include "dialogs/option_dialog.h"
#include "settings/conversion_settings.h"
#include "settings/setup_ini.h"
#include "ui_format_form.h"

class QGroupBox;

namespace cw {

class TForm_Format : public TOptionDialog, public Ui::TForm_Format {
  Q_OBJECT

public:
  // Reads "OutputFormat" from `setup` (default 2) into the list; a stored
  // value that is no format number is reported in an error box and Animated GIF
  // is taken instead.
  TForm_Format(TSetupIni& setup, QWidget* parent = nullptr);

  // The format and every per-format choice from the controls.
  void FillSettings(ConversionSettings& settings) const;
  // The run's normalised FrameDelay goes back into the delay text.
  void StoreFrameDelay(const std::string& frameDelay);
  // What the format button shows ("Animated GIF", "JPG", ...).
  QString ButtonCaption() const { return FButtonText; }

  // Handlers, open for tests.
  void FormActivate();
  void ComboBox1Change();
  void ScrollBar1Change();
  void jpeg_qualityChange();
  void ico_cMouseDown();

protected:
  bool event(QEvent* event) override;

private:
  void ShowSetupGroup();
  void ButtonOKClick();

  TSetupIni& FSetup;
  QString FButtonText = QStringLiteral("Animated GIF");
};

}  // namespace cw
