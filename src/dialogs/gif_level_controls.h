// The Format dialog's controls for the shared-palette GIF quality ("High Quality,
// Small File"): its level (1 smallest file .. 100 best picture) and the size
// limit "At most … MB" (empty for none). They take input only while that
// quality is chosen in the quality list.
#pragma once

#include <QObject>

#include "settings/conversion_settings.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QSlider;
class QWidget;

namespace cw {

struct TGifLevelWidgets {
  QComboBox* Quality;  // the GIF quality list
  QSlider* Level;      // 1..100
  QLabel* LevelValue;  // the level as a number
  QLineEdit* MaxSize;  // megabytes, empty for none
  QWidget* Labels[3];  // "Level :", "At most", "MB"
};

class TGifLevelControls : public QObject {
  Q_OBJECT

 public:
  TGifLevelControls(const TGifLevelWidgets& widgets, QObject* parent);

  void Load(const ConversionSettings& settings);
  void Store(ConversionSettings& settings) const;

 private:
  void ShowLevel();
  void EnableForQuality();

  TGifLevelWidgets FWidgets;
};

// The limit field's text for `bytes` (empty for 0), and its bytes back (0 for an
// empty, unreadable or non-positive text); megabytes of 1000 × 1000 bytes, as the command line counts them.
std::string MaxSizeFieldText(int64_t bytes);
int64_t MaxSizeFieldBytes(const std::string& text);

}  // namespace cw
