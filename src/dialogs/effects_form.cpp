/*
 * Builds the modal effect chooser. Each of the twelve buttons carries a "tag" property, which
 * routes its click to EffectButtonClick and picks its picture strip. The pictures are drawn once
 * in the constructor. Each time the dialog itself is shown, they are redrawn only if the screen
 * density has changed.
 */
#include "dialogs/effects_form.h"

#include "controls/kvt_button.h"
#include "dialogs/effect_pictures.h"
#include "dialogs/option_dialog.h"
#include "settings/settings_tables.h"
#include "ui_effects_form.h"

#include <QEvent>
#include <QPainter>
#include <QVariant>

namespace cw {

TForm_Effects::TForm_Effects(QWidget* parent) : QDialog(parent, FixedDialogFlags()), ui(new Ui::TForm_Effects) {
  ui->setupUi(this);
  setObjectName(QStringLiteral("Form_Effects"));
  setFixedSize(size());
  setModal(true);
  for (TKVTButton* button : EffectButtons()) {
    const int tag = button->property("tag").toInt();
    // The tag is read once, here, so a click always sends the tag the button had at construction.
    connect(button, &TKVTButton::OnClick, this, [this, tag] { EffectButtonClick(tag); });
  }
  DrawPictures();
}

TForm_Effects::~TForm_Effects() { delete ui; }

std::array<TKVTButton*, 12> TForm_Effects::EffectButtons() const {
  return {ui->EffectButton0, ui->EffectButton1, ui->EffectButton2,  ui->EffectButton3,
          ui->EffectButton4, ui->EffectButton5, ui->EffectButton6,  ui->EffectButton7,
          ui->EffectButton8, ui->EffectButton9, ui->EffectButton10, ui->EffectButton11};
}

void TForm_Effects::EffectButtonClick(int tag) {
  if (tag >= 0 && tag < static_cast<int>(kEffectNames.size()))
    emit effectChosen(QString::fromLatin1(kEffectNames[static_cast<size_t>(tag)]));
  // The dialog closes even for a tag that has no name; in that case nothing is emitted.
  accept();
}

void TForm_Effects::DrawPictures() {
  // Drawn at the screen's density, so the samples stay sharp at 2x.
  const int scale = devicePixelRatioF() > 1.0 ? 2 : 1;
  if (scale == FPictureScale) return;
  FPictureScale = scale;
  for (TKVTButton* button : EffectButtons()) {
    const QRect place = button->geometry();
    button->SetPicture(EffectButtonStrip(button->property("tag").toInt(), scale));
    // The designed place is put back after the picture is set.
    button->setGeometry(place);
  }
}

bool TForm_Effects::event(QEvent* event) {
  if (event->type() == QEvent::Show && !event->spontaneous()) {
    DrawPictures();
    CentreOverOwner(*this);
  }
  return QDialog::event(event);
}

// This is the same colour as the strip's background, so the buttons' corners blend in.
void TForm_Effects::paintEvent(QPaintEvent*) { QPainter(this).fillRect(rect(), kEffectsBackground); }

}  // namespace cw
