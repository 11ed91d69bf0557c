/*
 * Draws the pictures for the Effects dialog's buttons. EffectSample loads the sample artwork,
 * scales it, passes it through ApplyEffect by way of a 24-bit TBitmap and converts it back.
 * EffectButtonStrip then draws four rounded buttons side by side, one for each face in kFaces.
 * Each button has the sample on the left and EffectButtonText on the right. The painter is scaled,
 * so all placement is in 1x units while the pixels come out at the chosen scale.
 */
#include "dialogs/effect_pictures.h"

#include "common/bitmap.h"
#include "controls/artwork.h"
#include "picture/effects.h"
#include "settings/settings_tables.h"

#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <array>

namespace cw {
namespace {

constexpr int kSampleLeft = 4;
constexpr int kSampleTop = 4;
constexpr int kSampleWidth = 52;
constexpr int kSampleHeight = 32;
constexpr int kTextLeft = 66;

// QImage's RGB888 format stores red, green, blue; each pixel's bytes are written to the bitmap in
// the reverse order, blue first.
TBitmap ToBitmap(const QImage& image) {
  const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
  TBitmap bitmap(rgb.width(), rgb.height(), 24);
  for (int y = 0; y < rgb.height(); ++y) {
    const uchar* in = rgb.constScanLine(y);
    uint8_t* out = bitmap.ScanLine(y);
    for (int x = 0; x < rgb.width(); ++x, in += 3, out += 3) {
      out[0] = in[2];
      out[1] = in[1];
      out[2] = in[0];
    }
  }
  return bitmap;
}

// Each pixel is read through Pixel and written red first, the order RGB888 expects.
QImage ToImage(const TBitmap& bitmap) {
  QImage image(bitmap.Width(), bitmap.Height(), QImage::Format_RGB888);
  for (int y = 0; y < bitmap.Height(); ++y) {
    uchar* out = image.scanLine(y);
    for (int x = 0; x < bitmap.Width(); ++x, out += 3) {
      const TRGBQuad colour = bitmap.Pixel(x, y);  // also reads the 8-bit black/white result
      out[0] = colour.Red;
      out[1] = colour.Green;
      out[2] = colour.Blue;
    }
  }
  return image;
}

// Per state: face top, face bottom, border, text colour, text shift.
struct TFace {
  QColor Top, Bottom, Border, Text;
  int Shift;
};
// The rows follow the strip's order: normal, hover, pressed, disabled. The pressed face moves the
// sample and text one pixel right and down. The disabled face uses one flat colour.
const std::array<TFace, 4> kFaces = {{
    {QColor(0x36, 0x3B, 0x46), QColor(0x2B, 0x2F, 0x38), QColor(0x45, 0x4B, 0x58), QColor(0xE6, 0xE9, 0xEE), 0},
    {QColor(0x40, 0x46, 0x53), QColor(0x33, 0x38, 0x43), QColor(0x2E, 0xC4, 0xB6), QColor(0xFF, 0xFF, 0xFF), 0},
    {QColor(0x1F, 0x22, 0x29), QColor(0x1A, 0x1D, 0x23), QColor(0x1F, 0x9A, 0x8F), QColor(0x9A, 0xA3, 0xB2), 1},
    {QColor(0x2A, 0x2D, 0x33), QColor(0x2A, 0x2D, 0x33), QColor(0x3A, 0x3F, 0x4A), QColor(0x6E, 0x74, 0x80), 0},
}};

void DrawButton(QPainter& painter, int left, const TFace& face, const QImage& sample, const QString& text) {
  // The half-pixel offset and the one-pixel-smaller size put the 1-pixel border on pixel centres
  // inside the 192 x 40 cell. The border is then drawn sharp and not cut off.
  const QRectF box(left + 0.5, 0.5, kEffectButtonWidth - 1, kEffectButtonHeight - 1);
  QLinearGradient fill(0, 0, 0, kEffectButtonHeight);
  fill.setColorAt(0, face.Top);
  fill.setColorAt(1, face.Bottom);
  painter.setPen(QPen(face.Border, 1));
  painter.setBrush(fill);
  painter.drawRoundedRect(box, 6, 6);

  // The sample takes x 4..56 and y 4..36 of the button, plus the pressed shift. The clip rounds
  // its corners with a radius of 3.
  const QRect sampleBox(left + kSampleLeft + face.Shift, kSampleTop + face.Shift, kSampleWidth, kSampleHeight);
  QPainterPath clip;
  clip.addRoundedRect(sampleBox, 3, 3);
  painter.save();
  painter.setClipPath(clip);
  painter.drawImage(sampleBox, sample);
  painter.restore();

  QFont font(QStringLiteral("DejaVu Sans"));
  font.setBold(true);
  font.setPixelSize(13);
  painter.setFont(font);
  painter.setPen(face.Text);
  // The text box starts at 66 and is 192 - 66 - 6 = 120 wide. It is centred vertically over the
  // full height of 40.
  painter.drawText(
      QRect(left + kTextLeft + face.Shift, face.Shift, kEffectButtonWidth - kTextLeft - 6, kEffectButtonHeight),
      Qt::AlignLeft | Qt::AlignVCenter, text);
}

}  // namespace

QString EffectButtonText(int tag) {
  if (tag == 1) return QStringLiteral("Black&White");
  // at() throws std::out_of_range for a tag outside the names table.
  return QString::fromLatin1(kEffectNames.at(static_cast<size_t>(tag)));
}

QImage EffectSample(int tag, int scale) {
  QImage sample = LoadArtwork(QStringLiteral("effect_sample"));
  // At scale 2 the sample is 104 x 64. It is drawn into the 52 x 32 box of the scaled painter, so
  // it shows at full density.
  const QSize size(kSampleWidth * scale, kSampleHeight * scale);
  if (sample.isNull()) sample = QImage(size, QImage::Format_RGB888);
  // Artwork of any other size is stretched to fit, and its aspect ratio is ignored.
  if (sample.size() != size) sample = sample.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
  // The effect works on the pixels as shown, so blur, sharpen and noise look
  // on the button as they look on the preview.
  TBitmap bitmap = ToBitmap(sample);
  ApplyEffect(bitmap, kEffectNames.at(static_cast<size_t>(tag)));
  return ToImage(bitmap);
}

QImage EffectButtonStrip(int tag, int scale) {
  // The strip is four buttons wide: 768 x 40 pixels at scale 1 and 1536 x 80 at scale 2.
  QImage strip(kEffectButtonWidth * 4 * scale, kEffectButtonHeight * scale, QImage::Format_ARGB32_Premultiplied);
  strip.fill(kEffectsBackground);  // the dialog's own colour, so the fade blends nothing unseen
  const QImage sample = EffectSample(tag, scale);
  // The disabled face shows the sample in grey.
  const QImage faded = sample.convertToFormat(QImage::Format_Grayscale8);
  {
    QPainter painter(&strip);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.scale(scale, scale);
    for (int state = 0; state < 4; ++state)
      DrawButton(painter, state * kEffectButtonWidth, kFaces[static_cast<size_t>(state)], state == 3 ? faded : sample,
                 EffectButtonText(tag));
  }
  // With the ratio set, the 1536 x 80 strip lays out as 768 x 40, the same size as at scale 1.
  strip.setDevicePixelRatio(scale);
  return strip;
}

}  // namespace cw
