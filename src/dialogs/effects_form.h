// TForm_Effects: twelve picture buttons, one per effect, each showing the
// sample landscape with its effect. A click chooses that effect and closes;
// the close box closes without a change.
#pragma once

#include <QDialog>
#include <QString>
#include <array>

namespace Ui {
class TForm_Effects;
}

namespace cw {

class TKVTButton;

class TForm_Effects : public QDialog {
  Q_OBJECT

 public:
  explicit TForm_Effects(QWidget* parent = nullptr);
  ~TForm_Effects() override;

  // The one click handler: a tag of 0..11 chooses that effect; then the dialog closes.
  void EffectButtonClick(int tag);

 signals:
  // The main window shows the name on its effect button and redraws the preview.
  void effectChosen(const QString& name);

 protected:
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  // The twelve buttons in tag order (left column, right column, next row).
  std::array<TKVTButton*, 12> EffectButtons() const;
  void DrawPictures();

  Ui::TForm_Effects* ui;
  int FPictureScale = 0;  // the scale the pictures were drawn at
};

}  // namespace cw
