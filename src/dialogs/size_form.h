// TForm_size: the output size and the resize filter. "Original Size" keeps
// the video's size; "User-defined" opens the width and height edits, which
// stay in proportion while "Constrain Proportion" is checked.
#pragma once

#include <QString>

#include "dialogs/option_dialog.h"
#include "player/player_state.h"
#include "settings/conversion_settings.h"
#include "ui_size_form.h"

namespace cw {

// What the size card shows: the video's size for "Original Size", else the typed
// width and height ("640 x 360").
QString SizeCaption(const ConversionSettings& settings, const PlayerState& state);

class TForm_size : public TOptionDialog, public Ui::TForm_size {
  Q_OBJECT

 public:
  explicit TForm_size(QWidget* parent = nullptr);

  bool ConstrainProportion = true;
  double AspectRatio = 0.0;   // width / height the edits keep while constrained
  bool SizeLinkBusy = false;  // one size edit is being written from the other

  // SizeMode, OutputWidth, OutputHeight and Interpolation, with the proportion
  // as the last OK left it.
  void Load(const ConversionSettings& settings) override;
  void Store(ConversionSettings& settings) override;
  // At each load: the video's size in both edits, "Original Size", and the
  // proportion taken afresh from the two edits.
  void PrimeForVideo(const PlayerState& state);

  // Handlers, open for the main window's load and for tests.
  void RadioButton1Click();
  void RadioButton2Click();
  void CheckBox1Click();

 private:
  void WidthChanged();
  void HeightChanged();
  void Step(QLineEdit* edit, int direction);
  void SetSizeControlsEnabled(bool enabled);

  int FVideoWidth = 0;
  int FVideoHeight = 0;
  // The proportion as the last OK (or load) left it.
  bool FSavedConstrain = true;
  double FSavedAspectRatio = 0.0;
  bool FSavedChecked = true;
  QString FSavedCheckText;
  void KeepProportion();
};

}  // namespace cw
