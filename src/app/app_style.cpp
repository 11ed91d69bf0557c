/*
 * Sets the look of the program's dialogs and message boxes in three parts, all applied to the
 * whole application. The first is a Fusion-based proxy style that keeps icons off dialog
 * button-box buttons. The second is a dark palette built from the colour constants. The third is a
 * style sheet whose every rule is scoped under QDialog, so only dialogs pick up its control rules.
 * The palette colours whatever the sheet leaves unstyled, while the sheet restyles dialog labels,
 * fields, indicators and buttons.
 */
#include "app/app_style.h"

#include <QApplication>
#include <QPalette>
#include <QProxyStyle>
#include <QStyleFactory>

namespace cw {
namespace {

// The artwork's colours (assets/make_artwork.py).
const QColor kInk(0x16, 0x18, 0x1D);
const QColor kSurface(0x1F, 0x22, 0x29);
const QColor kField(0x2A, 0x2B, 0x30);
const QColor kRaised(0x2B, 0x2F, 0x38);
const QColor kLine(0x45, 0x4B, 0x58);
const QColor kText(0xE6, 0xE9, 0xEE);
const QColor kMuted(0x9A, 0xA3, 0xB2);
const QColor kTeal(0x2E, 0xC4, 0xB6);
const QColor kDisabledText(0x6E, 0x74, 0x80);

// Fusion, with plain captions on the buttons of message boxes: the desktop's
// stock icons beside "OK" and "Yes" crowd the flat dark buttons.
class TAppStyle : public QProxyStyle {
 public:
  // The proxy takes ownership of the Fusion instance it wraps and forwards every call to it, apart
  // from the one hint overridden below.
  TAppStyle() : QProxyStyle(QStyleFactory::create(QStringLiteral("Fusion"))) {}
  int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
                QStyleHintReturn* returnData) const override {
    // Answering 0 to this hint makes dialog button boxes create their standard buttons with text
    // only; every other hint is still answered by Fusion.
    if (hint == SH_DialogButtonBox_ButtonsHaveIcons) return 0;
    return QProxyStyle::styleHint(hint, option, widget, returnData);
  }
};

// Colours set without a group apply to the active, inactive and disabled groups alike. The
// Disabled group is then overridden for text, fields and buttons so that greyed controls look
// dimmer than enabled ones.
QPalette DarkPalette() {
  QPalette palette;
  palette.setColor(QPalette::Window, kSurface);
  palette.setColor(QPalette::WindowText, kText);
  palette.setColor(QPalette::Base, kField);
  palette.setColor(QPalette::AlternateBase, kRaised);
  palette.setColor(QPalette::Text, kText);
  palette.setColor(QPalette::PlaceholderText, kMuted);
  palette.setColor(QPalette::Button, kRaised);
  palette.setColor(QPalette::ButtonText, kText);
  palette.setColor(QPalette::BrightText, Qt::white);
  palette.setColor(QPalette::Highlight, kTeal);
  palette.setColor(QPalette::HighlightedText, kInk);
  palette.setColor(QPalette::Link, kTeal);
  palette.setColor(QPalette::ToolTipBase, kRaised);
  palette.setColor(QPalette::ToolTipText, kText);
  // lighter(130) raises the brightness by 30 percent, giving bevels a Light edge brighter than
  // Midlight and Mid, which both use kLine.
  palette.setColor(QPalette::Light, kLine.lighter(130));
  palette.setColor(QPalette::Midlight, kLine);
  palette.setColor(QPalette::Mid, kLine);
  palette.setColor(QPalette::Dark, kInk);
  palette.setColor(QPalette::Shadow, Qt::black);
  // These come after the all-group colours above on purpose: set earlier, those calls would
  // overwrite the disabled values.
  for (const QPalette::ColorRole role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText})
    palette.setColor(QPalette::Disabled, role, kDisabledText);
  // Disabled fields and buttons take the window surface colour, so they sink into the background
  // instead of looking raised.
  palette.setColor(QPalette::Disabled, QPalette::Base, kSurface);
  palette.setColor(QPalette::Disabled, QPalette::Button, kSurface);
  return palette;
}

// Every rule starts at QDialog (message boxes and file dialogs are dialogs too):
// the main window's sheet styles its own controls by name, and a rule here for
// a bare QLineEdit or QLabel would add to those.
const char* const kStyle = R"(
  QDialog { background: #1f2229; color: #e6e9ee; }
  QDialog QLabel, QDialog QRadioButton, QDialog QCheckBox { color: #e6e9ee; background: transparent; }
  QDialog QLabel:disabled, QDialog QRadioButton:disabled, QDialog QCheckBox:disabled { color: #6e7480; }
  QDialog QGroupBox { color: #9aa3b2; }
  QDialog QLineEdit { background: #2a2b30; color: #e6e9ee; border: 1px solid #454b58; border-radius: 3px;
                      selection-background-color: #2ec4b6; selection-color: #16181d; }
  QDialog QLineEdit[frame="false"] { border: none; border-radius: 0; }
  QDialog QLineEdit:focus { border-color: #2ec4b6; }
  QDialog QLineEdit:disabled { background: #1f2229; color: #6e7480; }
  QDialog QRadioButton::indicator, QDialog QCheckBox::indicator {
    width: 11px; height: 11px; border: 1px solid #5a6170; background: #2a2b30; }
  QDialog QRadioButton::indicator { border-radius: 6px; }
  QDialog QCheckBox::indicator { border-radius: 3px; }
  QDialog QRadioButton::indicator:hover, QDialog QCheckBox::indicator:hover { border-color: #2ec4b6; }
  QDialog QRadioButton::indicator:checked {
    border-color: #2ec4b6; background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
      stop:0 #2ec4b6, stop:0.5 #2ec4b6, stop:0.62 #2a2b30, stop:1 #2a2b30); }
  QDialog QCheckBox::indicator:checked { border-color: #2ec4b6; background: #2ec4b6; image: url(:/artwork/check.png); }
  QDialog QRadioButton::indicator:disabled, QDialog QCheckBox::indicator:disabled {
    border-color: #454b58; background: #1f2229; }
  QDialog QRadioButton::indicator:checked:disabled {
    background: qradialgradient(cx:0.5, cy:0.5, radius:0.5, fx:0.5, fy:0.5,
      stop:0 #6e7480, stop:0.5 #6e7480, stop:0.62 #1f2229, stop:1 #1f2229); }
  QDialog QCheckBox::indicator:checked:disabled { image: url(:/artwork/check_disabled.png); }
  QDialog QPushButton { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2b2f38, stop:1 #252830);
                        color: #e6e9ee; border: 1px solid #454b58; border-radius: 4px; padding: 2px 8px; }
  QDialog QPushButton:hover { background: #363b46; border-color: #2ec4b6; color: #ffffff; }
  QDialog QPushButton:pressed { background: #1f2229; }
  QDialog QPushButton:default { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 #2ec4b6, stop:1 #27b0a4);
                                color: #16181d; border-color: #44cfc2; font-weight: bold; }
  QDialog QPushButton:default:hover { background: #5cdbce; border-color: #a8f0e8; }
  QDialog QPushButton:default:pressed { background: #1f9a8f; }
  QDialog QDialogButtonBox QPushButton { min-width: 56px; padding: 3px 8px; }
  QDialog QPushButton:disabled { background: #2a2d33; color: #6e7480; border-color: #454b58; }
)";

}  // namespace

void ApplyAppStyle(QApplication& application) {
  // setStyle takes ownership of the style object. Setting a style resets the application palette,
  // so the dark palette has to be applied after this call, not before.
  QApplication::setStyle(new TAppStyle);  // the application takes it over
  QApplication::setPalette(DarkPalette());
  // The sheet writes its colours as literal values equal to the constants above, and a style sheet
  // overrides the palette for every property it sets. Changing a constant alone therefore leaves
  // the sheet-styled dialog controls as they were.
  application.setStyleSheet(QString::fromLatin1(kStyle));
}

}  // namespace cw
