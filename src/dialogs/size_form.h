// TForm_size: the output size and the resize filter. "Original Size" keeps
// the video's size; "User-defined" opens the width and height edits, which
// stay in proportion while "Constrain Proportion" is checked.
#pragma once

#include <QString>

#include "dialogs/option_dialog.h"
#include "player/player_state.h"
#include "settings/conversion_settings.h"

class QLineEdit;

namespace Ui {
class TForm_size;
}

namespace cw {

// What the size card shows: the video's size for "Original Size", else the typed
// width and height ("640 x 360").
QString SizeCaption(const ConversionSettings& settings, const PlayerState& state);

// The largest width and height a user-defined size may have.
inline constexpr int kMaxOutputSide = 16384;

class TForm_size : public TOptionDialog {
  Q_OBJECT

 public:
  explicit TForm_size(QWidget* parent = nullptr);
  ~TForm_size() override;

  // SizeMode, OutputWidth, OutputHeight and Interpolation, with the proportion
  // as the last OK left it.
  void Load(const ConversionSettings& settings) override;
  void Store(ConversionSettings& settings) override;
  // At each load: the video's size in both edits, "Original Size", and the
  // proportion taken afresh from the two edits.
  void PrimeForVideo(const PlayerState& state);

  // Width / height that the edits keep while constrained (0: none).
  double AspectRatio() const { return FAspectRatio; }

 protected:
  // A user-defined width and height must be whole numbers from 1 to kMaxOutputSide.
  bool InputUsable() override;

 private:
  void RadioButton1Click();
  void RadioButton2Click();
  void CheckBox1Click();
  void WidthChanged();
  void HeightChanged();
  void Step(QLineEdit* edit, int direction);
  void SetSizeControlsEnabled(bool enabled);
  void KeepProportion();

  Ui::TForm_size* ui;
  bool FConstrainProportion = true;
  double FAspectRatio = 0.0;
  bool FSizeLinkBusy = false;  // one size edit is being written from the other
  int FVideoWidth = 0;
  int FVideoHeight = 0;
  // The proportion as the last OK (or load) left it.
  bool FSavedConstrain = true;
  double FSavedAspectRatio = 0.0;
  bool FSavedChecked = true;
  QString FSavedCheckText;
};

}  // namespace cw
