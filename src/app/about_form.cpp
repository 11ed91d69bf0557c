/*
 * Builds the modal About dialog as one vertical layout: the "about" artwork as a pixmap, a centred
 * "Version" line built from kProductVersion, and an OK button box whose accepted signal closes the
 * dialog through accept.
 */
#include "app/about_form.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "controls/artwork.h"

namespace cw {

TAboutForm::TAboutForm(QWidget* parent) : QDialog(parent) {
  setObjectName(QStringLiteral("FormAbout"));
  setWindowTitle(QStringLiteral("About"));
  setStyleSheet(QStringLiteral("QDialog { background: #1f2229; } QLabel { color: #9aa3b2; }"));
  auto* layout = new QVBoxLayout(this);
  auto* picture = new QLabel(this);
  picture->setObjectName(QStringLiteral("ProductPicture"));
  picture->setPixmap(QPixmap::fromImage(LoadArtwork(QStringLiteral("about"))));
  layout->addWidget(picture);
  auto* version = new QLabel(QStringLiteral("Version ") + QLatin1String(kProductVersion), this);
  version->setObjectName(QStringLiteral("VersionLabel"));
  version->setAlignment(Qt::AlignCenter);
  layout->addWidget(version);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(buttons);
  // SetFixedSize gives the dialog its layout's size hint and keeps the user from resizing it, so
  // the picture is never stretched or cropped.
  layout->setSizeConstraint(QLayout::SetFixedSize);
}

}  // namespace cw
