// TKVTButton: a picture button cut from a strip of four equal pictures
// (0 normal, 1 hover, 2 pressed, 3 disabled) that cross-fades from normal to
// hover while the pointer is over it and can draw a centred caption on top.
#pragma once

#include <QColor>
#include <QImage>
#include <QString>
#include <QWidget>
#include <stdexcept>

class QTimer;

namespace cw {

// Raised by TKVTButton::Canvas when the picture is not a plain bitmap.
class EInvalidGraphicOperation : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class TKVTButton : public QWidget {
  Q_OBJECT

 public:
  enum TStripPicture { spNormal = 0, spHover = 1, spPressed = 2, spDisabled = 3 };

  explicit TKVTButton(QWidget* parent = nullptr);

  // The strip. Setting a non-empty strip sizes the button to one picture
  // (a quarter of the strip's width, its full height) and switches Ani on.
  // Logical (device independent) sizes are used, so a 2x strip gives the
  // same button as its 1x twin.
  const QImage& Picture() const { return FPicture; }
  void SetPicture(const QImage& strip);
  // Loads a strip from a file; only BMP files count as bitmaps for Canvas.
  bool LoadPicture(const QString& fileName);

  // The strip's bitmap to draw on. An empty picture first becomes a bitmap
  // of the control's size; a picture that is not a bitmap raises
  // EInvalidGraphicOperation.
  QImage& Canvas();

  bool Ani() const { return FAni; }
  void SetAni(bool on) { FAni = on; }

  QString MYText() const { return FMYText; }
  void SetMYText(const QString& text);
  QColor MYTextColor() const { return FMYTextColor; }
  void SetMYTextColor(const QColor& colour);
  int MYTextSize() const { return FMYTextSize; }
  void SetMYTextSize(int pixels);
  int MYTextLeft_Space() const { return FMYTextLeft_Space; }
  void SetMYTextLeft_Space(int pixels);
  int MYTextTop_Space() const { return FMYTextTop_Space; }
  void SetMYTextTop_Space(int pixels);

  // Animation state, open for inspection.
  int Count() const { return FCount; }
  bool Entering() const { return Fenter; }
  bool Leaving() const { return Fleave; }
  bool Animating() const;
  // What the button shows now: a strip picture, or -1 for a blended level.
  int ShownPicture() const { return FShown; }
  // Where the caption goes for the current text and font.
  QRect CaptionRect() const;

  // One step of the cross-fade; MYTIME calls it every 10 ms.
  void MYTIMETick();

  // The blended byte of one channel at a fade level 0..255.
  static int BlendChannel(int level, int normal, int hover);

 signals:
  void OnClick();
  void OnMouseEnter();
  void OnMouseLeave();
  void OnMouseDown(Qt::MouseButton button, QPoint position);
  void OnMouseUp(Qt::MouseButton button, QPoint position);
  void OnMouseMove(QPoint position);

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void Invalidate();  // full repaint: picture 0, or 3 when disabled
  void ShowPicture(int index);
  void StopAnimation();
  QImage PictureAtControlSize(int index) const;
  qreal PictureScale() const;

  QImage FPicture;  // the strip
  bool FPictureIsBitmap = true;
  QImage Fbmp1, Fbmp2;  // normal and hover pictures of the running fade
  QTimer* MYTIME = nullptr;
  bool FAni = false;
  int FCount = 0;  // 0 = normal picture, 255 = hover picture
  bool Fenter = false;
  bool Fleave = false;
  int FShown = spNormal;
  QString FMYText;
  QColor FMYTextColor = Qt::black;
  int FMYTextSize = 18;
  int FMYTextLeft_Space = 0;
  int FMYTextTop_Space = 0;
};

}  // namespace cw
