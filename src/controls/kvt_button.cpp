/*
 * Implements a picture button whose strip holds four equal frames side by side, shown by index
 * FShown. Entering or leaving starts a 10 ms timer that cross-fades the normal frame toward the
 * hover frame, or back, through a shared lookup table, moving FCount by 10 per tick. A press or
 * release stops the fade and shows the pressed or hover frame. While fading, FShown is -1 and
 * paintEvent draws the blended Fbmp1; a bold Arial caption goes on top.
 */
#include "controls/kvt_button.h"

#include <QEnterEvent>
#include <QFontMetrics>
#include <QImageReader>
#include <QMouseEvent>
#include <QPainter>
#include <QTimer>
#include <algorithm>
#include <array>
#include <cstdint>

namespace cw {
namespace {

constexpr int kFadeStep = 10;
constexpr int kTickMs = 10;

// Table[i][j + 255] = low byte of floor(i * j / 256): the change of a channel
// at fade level i for a difference j between hover and normal. Only the low
// byte is ever used, so one shared table of bytes serves every button.
using TFadeTable = std::array<std::array<std::uint8_t, 511>, 256>;

const TFadeTable& Table() {
  static const TFadeTable table = [] {
    TFadeTable t{};
    for (int i = 0; i < 256; ++i)
      for (int j = -255; j <= 255; ++j) t[i][j + 255] = static_cast<std::uint8_t>((i * j) >> 8);  // >> floors
    return t;
  }();
  return table;
}

}  // namespace

int TKVTButton::BlendChannel(int level, int normal, int hover) {
  // Level 128, normal 100, hover 200: 128 * 100 >> 8 = 50, so the channel becomes 150.
  return (normal + Table()[std::clamp(level, 0, 255)][hover - normal + 255]) & 0xFF;
}

TKVTButton::TKVTButton(QWidget* parent) : QWidget(parent) {
  Table();  // built once, before the first fade needs it
  resize(105, 105);
  MYTIME = new QTimer(this);
  MYTIME->setInterval(kTickMs);
  connect(MYTIME, &QTimer::timeout, this, &TKVTButton::MYTIMETick);
}

void TKVTButton::SetPicture(const QImage& strip) {
  FPicture = strip;
  FPictureIsBitmap = true;
  if (!FPicture.isNull()) {
    const QSizeF logical = FPicture.deviceIndependentSize();
    // The control takes one frame's logical size, a quarter of the strip's width.
    resize(static_cast<int>(logical.width()) / 4, static_cast<int>(logical.height()));
    FAni = true;
  }
  Invalidate();
}

bool TKVTButton::LoadPicture(const QString& fileName) {
  QImageReader reader(fileName);
  const bool isBitmap = reader.format() == "bmp";
  const QImage image = reader.read();
  if (image.isNull()) return false;
  SetPicture(image);
  // Overrides the flag SetPicture set, so Canvas refuses pictures not read from BMP files.
  FPictureIsBitmap = isBitmap;
  return true;
}

QImage& TKVTButton::Canvas() {
  if (FPicture.isNull()) {
    FPicture = QImage(size(), QImage::Format_RGB32);
    FPicture.fill(Qt::white);
    FPictureIsBitmap = true;
  }
  if (!FPictureIsBitmap) throw EInvalidGraphicOperation("Can only modify an image if it contains a bitmap");
  return FPicture;
}

void TKVTButton::SetMYText(const QString& text) {
  FMYText = text;
  Invalidate();
}
void TKVTButton::SetMYTextColor(const QColor& colour) {
  FMYTextColor = colour;
  Invalidate();
}
void TKVTButton::SetMYTextSize(int pixels) {
  FMYTextSize = pixels;
  Invalidate();
}
void TKVTButton::SetMYTextLeft_Space(int pixels) {
  FMYTextLeft_Space = pixels;
  Invalidate();
}
void TKVTButton::SetMYTextTop_Space(int pixels) {
  FMYTextTop_Space = pixels;
  Invalidate();
}

bool TKVTButton::Animating() const { return MYTIME->isActive(); }

QRect TKVTButton::CaptionRect() const {
  QFont font("Arial");
  font.setBold(true);
  font.setPixelSize(std::max(1, FMYTextSize));
  const QFontMetrics metrics(font);
  const int textWidth = metrics.horizontalAdvance(FMYText);
  const int textHeight = metrics.height();
  // Centred on the control plus the offsets: width 105, text 40 wide and no offset put the left
  // edge at 52 - 20 = 32.
  return QRect(width() / 2 + FMYTextLeft_Space - textWidth / 2, height() / 2 + FMYTextTop_Space - textHeight / 2,
               textWidth, textHeight);
}

void TKVTButton::Invalidate() {
  FShown = isEnabled() ? spNormal : spDisabled;
  update();
}

void TKVTButton::ShowPicture(int index) {
  FShown = index;
  update();
}

void TKVTButton::StopAnimation() {
  MYTIME->stop();
  Fenter = false;
  Fleave = false;
}

qreal TKVTButton::PictureScale() const { return FPicture.isNull() ? 1.0 : FPicture.devicePixelRatio(); }

QImage TKVTButton::PictureAtControlSize(int index) const {
  const qreal scale = PictureScale();
  // Sized in device pixels at the strip's ratio: a 105-pixel control with a ratio-2 strip gives
  // 210.
  QImage out(size() * scale, QImage::Format_ARGB32_Premultiplied);
  out.setDevicePixelRatio(scale);
  out.fill(Qt::transparent);
  if (!FPicture.isNull()) {
    const int pictureWidth = FPicture.width() / 4;
    QPainter painter(&out);
    // Source mode copies alpha as well, so the frame replaces the transparent fill.
    painter.setCompositionMode(QPainter::CompositionMode_Source);
    painter.drawImage(QPointF(0, 0), FPicture, QRectF(index * pictureWidth, 0, pictureWidth, FPicture.height()));
  }
  return out;
}

void TKVTButton::MYTIMETick() {
  if (Fenter || Fleave) {
    // Blend in premultiplied ARGB: for opaque strips this is the plain RGB
    // cross-fade, and transparent edges fade just as correctly.
    Fbmp1 = PictureAtControlSize(spNormal);
    Fbmp2 = PictureAtControlSize(spHover);
    const auto& row = Table()[std::clamp(FCount, 0, 255)];
    for (int y = 0; y < Fbmp1.height(); ++y) {
      std::uint8_t* normal = Fbmp1.scanLine(y);
      const std::uint8_t* hover = Fbmp2.constScanLine(y);
      // Every byte, alpha included, moves toward hover by its table entry at the level FCount had
      // before this tick's step.
      for (int x = 0, n = Fbmp1.width() * 4; x < n; ++x)
        normal[x] = static_cast<std::uint8_t>(normal[x] + row[hover[x] - normal[x] + 255]);
    }
    ShowPicture(-1);
    // Entering from 0 blends at 0, 10, ... 250; the step to 260 then ends the fade on the hover
    // frame, 26 ticks later.
    FCount += Fenter ? kFadeStep : -kFadeStep;
  }
  if (FCount < 0 || FCount > 255) {
    if (Fenter) {
      FCount = 255;
      ShowPicture(spHover);
    } else {
      // Leaving from 255 steps down to -5 and ends on the normal frame at 0.
      FCount = 0;
      ShowPicture(spNormal);
    }
    StopAnimation();
  }
}

void TKVTButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (FShown < 0) {
    painter.drawImage(QPointF(0, 0), Fbmp1);
  } else if (!FPicture.isNull()) {
    const int pictureWidth = FPicture.width() / 4;
    const qreal scale = PictureScale();
    // The target rectangle is in logical pixels, so a ratio-2 strip keeps its logical size.
    painter.drawImage(QRectF(0, 0, pictureWidth / scale, FPicture.height() / scale), FPicture,
                      QRectF(FShown * pictureWidth, 0, pictureWidth, FPicture.height()));
  }
  if (FMYText.isEmpty()) return;
  QFont font("Arial");
  font.setBold(true);
  font.setPixelSize(std::max(1, FMYTextSize));
  painter.setFont(font);
  painter.setPen(FMYTextColor);
  const QRect caption = CaptionRect();
  // drawText takes a baseline, so the ascent is added to the caption's top.
  painter.drawText(caption.left(), caption.top() + QFontMetrics(font).ascent(), FMYText);
}

void TKVTButton::enterEvent(QEnterEvent* event) {
  if (FAni && isEnabled()) {
    Fenter = true;
    Fleave = false;
    MYTIME->start();
  } else if (isEnabled()) {
    ShowPicture(spHover);
  }
  QWidget::enterEvent(event);
  emit OnMouseEnter();
}

void TKVTButton::leaveEvent(QEvent* event) {
  if (FAni && isEnabled()) {
    Fleave = true;
    Fenter = false;
    MYTIME->start();
  } else if (isEnabled()) {
    ShowPicture(spNormal);
  }
  QWidget::leaveEvent(event);
  emit OnMouseLeave();
}

void TKVTButton::mousePressEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton) {
    StopAnimation();
    // A later leave then fades down from the hover end.
    FCount = 255;
    ShowPicture(spPressed);
  }
  emit OnMouseDown(event->button(), event->position().toPoint());
}

void TKVTButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool click = event->button() == Qt::LeftButton;
  if (click) {
    StopAnimation();
    ShowPicture(spHover);
  }
  emit OnMouseUp(event->button(), event->position().toPoint());
  // OnClick fires only for a left release inside the control.
  if (click && rect().contains(event->position().toPoint())) emit OnClick();
}

void TKVTButton::mouseMoveEvent(QMouseEvent* event) { emit OnMouseMove(event->position().toPoint()); }

void TKVTButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) Invalidate();
  QWidget::changeEvent(event);
}

}  // namespace cw
