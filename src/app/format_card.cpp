#include "app/format_card.h"

#include <QFontMetrics>
#include <QLabel>

#include "controls/kvt_button.h"
#include "settings/format_caption.h"

namespace cw {
namespace {

constexpr int kDetailHeight = 13;
constexpr int kDetailBottom = 5;  // pixels above the card's lower edge
constexpr int kDetailMargin = 6;  // on either side
constexpr int kCaptionRaise = 5;  // the caption moves up to make room for the line

}  // namespace

TFormatCard::TFormatCard(TKVTButton& card)
    : FCard(card), FDetail(new QLabel(&card)), FCaptionTop(card.MYTextTop_Space()) {
  FDetail->setObjectName(QStringLiteral("FormatDetail"));
  FDetail->setAttribute(Qt::WA_TransparentForMouseEvents);
  FDetail->setAlignment(Qt::AlignCenter);
  // The cards' narrow caption face ("Arial" stands for it), so the longest quality fits.
  FDetail->setStyleSheet(
      QStringLiteral("QLabel { color: #9aa3b2; font: 10px \"Arial\"; background: transparent; }"
                     "QLabel:disabled { color: #6e7480; }"));
  FDetail->setGeometry(kDetailMargin, card.height() - kDetailBottom - kDetailHeight, card.width() - 2 * kDetailMargin,
                       kDetailHeight);
  FDetail->hide();
}

void TFormatCard::Show(const ConversionSettings& settings) {
  const TFormatCaption caption = FormatCaptionFor(settings);
  FCard.SetMYText(QString::fromStdString(caption.Format));
  FCard.setToolTip(QString::fromStdString(caption.Whole));
  const QString detail = QString::fromStdString(caption.Detail);
  // A line too long for the card ends in "..."; the tooltip has all of it.
  FDetail->ensurePolished();
  FDetail->setText(FDetail->fontMetrics().elidedText(detail, Qt::ElideRight, FDetail->width()));
  FDetail->setVisible(!detail.isEmpty());
  FCard.SetMYTextTop_Space(detail.isEmpty() ? FCaptionTop : FCaptionTop - kCaptionRaise);
}

}  // namespace cw
