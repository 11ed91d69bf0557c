#include "dialogs/format_form.h"

#include "settings/settings_tables.h"

namespace cw {

TForm_Format::TForm_Format(TSetupIni& setup, QWidget* parent) : QDialog(parent), FSetup(setup) {
  setObjectName(QStringLiteral("Form_Format"));
  bool whole = false;
  const int stored =
      QString::fromStdString(FSetup.Read("Setup", "OutputFormat").value_or("2")).trimmed().toInt(&whole);
  if (whole) {
    FChoices.OutputFormat = stored;
    if (stored >= 0 && stored < kOutputFormatCount)
      FCaption = QString::fromLatin1(kOutputFormats[static_cast<size_t>(stored)].ButtonText);
  }
}

void TForm_Format::FillSettings(ConversionSettings& settings) const {
  settings.OutputFormat = FChoices.OutputFormat;
  settings.JpegQuality = FChoices.JpegQuality;
  settings.BmpColors = FChoices.BmpColors;
  settings.TgaColors = FChoices.TgaColors;
  settings.TgaCompression = FChoices.TgaCompression;
  settings.TiffColors = FChoices.TiffColors;
  settings.TiffCompression = FChoices.TiffCompression;
  settings.IcoSize = FChoices.IcoSize;
  settings.IcoColors = FChoices.IcoColors;
  settings.IcoTransparent = FChoices.IcoTransparent;
  settings.IcoTransparentColor = FChoices.IcoTransparentColor;
  settings.GifQuality = FChoices.GifQuality;
  settings.GifDither = FChoices.GifDither;
  settings.FrameDelay = FChoices.FrameDelay;
}

void TForm_Format::StoreFrameDelay(const std::string& frameDelay) { FChoices.FrameDelay = frameDelay; }

QString TForm_Format::ButtonCaption() const { return FCaption; }

}  // namespace cw
