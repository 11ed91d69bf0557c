// TLOGO_FLASH: the start-up splash. It shows the picture "MXP.dll" (a PNG with
// alpha) from the program folder centred on the screen, fades it in, holds it
// for two seconds and fades it out; a click shortens the show.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QTimer;

namespace cw {

class TLOGO_FLASH : public QDialog {
  Q_OBJECT

 public:
  explicit TLOGO_FLASH(const QString& programFolder, QWidget* parent = nullptr);

  QString SplashImagePath;
  int SplashAlpha = 0;  // opacity of the next drawing, on top of the picture's alpha
  bool SplashFadingOut = false;

  // Loads the picture, centres the window on the screen at the picture's size
  // and shows it at the given constant opacity (255 when outside 0..255).
  void ShowPNGForm(const QString& fileName, int alpha);

  // The timers call these; they are public so the show can be driven step by step.
  void Timer1Tick();  // fade step
  void Timer2Tick();  // end of the hold

  bool FadeTimerActive() const;
  bool HoldTimerActive() const;
  int FadeInterval() const;
  int HoldInterval() const;
  const QImage& Picture() const { return FPicture; }
  int ShownAlpha() const { return FShownAlpha; }

  void done(int result) override;

 signals:
  // Each time the picture is drawn, with the opacity used.
  void PictureShown(int alpha);

 protected:
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The click rules; `repaint` is true for a press, false for a release.
  void ShortenShow(bool repaint);

  QTimer* Timer1 = nullptr;  // 30 ms fade steps
  QTimer* Timer2 = nullptr;  // 2000 ms hold
  QImage FPicture;
  QString FLoadedPath;
  int FShownAlpha = 0;
};

}  // namespace cw
