// TForm_Format: the output format and its choices (JPEG quality, BMP, TGA and
// TIFF colours, the icon's size, colours and transparent colour, the animated
// GIF's delay, quality and dithering).
#pragma once

#include <QString>
#include <string>

#include "dialogs/option_dialog.h"
#include "settings/conversion_settings.h"

namespace Ui {
class TForm_Format;
}

namespace cw {

class TGifLevelControls;

class TForm_Format : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TForm_Format(QWidget* parent = nullptr);
  ~TForm_Format() override;

  // The format and every per-format choice; the delay's scroll bar stays where
  // the last OK left it.
  void Load(const ConversionSettings& settings) override;
  void Store(ConversionSettings& settings) override;

 protected:
  bool event(QEvent* event) override;

 private:
  void FormActivate();
  void ComboBox1Change();
  void ScrollBar1Change();
  void jpeg_qualityChange();
  void ico_cMouseDown();
  void ShowSetupGroup();

  Ui::TForm_Format* ui;

  int FDelayPosition = 0;
  TGifLevelControls* FGifLevel = nullptr;  // the shared-palette quality's level and size limit
};

}  // namespace cw
