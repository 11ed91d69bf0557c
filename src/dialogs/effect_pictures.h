// The pictures of the Effects dialog's buttons: the sample landscape with one
// effect applied by ApplyEffect, and the effect's name beside it, drawn as a
// strip of four button pictures (normal, hover, pressed, disabled).
#pragma once

#include <QColor>
#include <QImage>

namespace cw {

constexpr int kEffectButtonWidth = 192;
constexpr int kEffectButtonHeight = 40;
// The dialog's background, also behind the buttons' rounded corners.
inline const QColor kEffectsBackground{0x1F, 0x22, 0x29};

// The sample with effect `tag` (0..11) applied, at `scale` times its size.
QImage EffectSample(int tag, int scale);

// The button strip of effect `tag`, drawn at `scale` (1 or 2) and marked with
// that device pixel ratio, so both give a button of 192 x 40.
QImage EffectButtonStrip(int tag, int scale);

// The text a button shows for an effect: its name, with "Black&White" for tag 1.
QString EffectButtonText(int tag);

}  // namespace cw
