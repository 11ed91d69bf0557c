/*
 * Shows a fixed-size modal prompt whose caller sets PromptMode and PromptText. On each show and
 * each activation while visible, FormActivate clears the three answer flags, places the buttons
 * from the kLayouts row for the mode and sets the text. Every button calls Answer, which stores
 * the flags and closes with accept, so the dialog's result is Accepted for Cancel too and the
 * caller must read the flags. Closing from the title bar leaves all three flags false.
 */
#include "app/sure_form.h"

#include "controls/artwork.h"
#include "controls/kvt_button.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>
#include <array>

namespace cw {
namespace {

constexpr int kClientWidth = 443;
constexpr int kClientHeight = 266;
constexpr int kButtonTop = 208;
// Marks a button left out of a layout.
constexpr int kHidden = -1;

// Left edge of ok, yes-to-all, skip and cancel for each PromptMode.
constexpr std::array<std::array<int, 4>, 4> kLayouts = {{
    {122, kHidden, kHidden, 227},
    {175, kHidden, kHidden, kHidden},
    {17, 122, 227, 332},
    {143, kHidden, kHidden, 243},
}};

// Label texts use "\r" as the line break; the label wants "\n".
QString LabelText(QString text) {
  // "\r\n" is replaced first so that the pair gives one line break, not two.
  text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
  text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return text;
}

}  // namespace

Tsure_Form::Tsure_Form(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("sure_Form"));
  setWindowTitle(QStringLiteral("Tips"));
  // The window keeps the artwork's size and cannot be resized.
  setFixedSize(kClientWidth, kClientHeight);
  FBackground = LoadArtwork(QStringLiteral("prompt_background"));

  Label1 = new QLabel(this);
  Label1->setObjectName(QStringLiteral("Label1"));
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(12);
  Label1->setFont(font);
  Label1->setAttribute(Qt::WA_TranslucentBackground);
  QPalette palette = Label1->palette();
  palette.setColor(QPalette::WindowText, QColor(0xE6, 0xE9, 0xEE));
  Label1->setPalette(palette);
  Label1->move(48, 54);
  Label1->setToolTipDuration(-1);

  ok_button = MakeButton(QStringLiteral("button_replace"), QStringLiteral("ok_button"));
  yesall_button = MakeButton(QStringLiteral("button_replace_all"), QStringLiteral("yesall_button"));
  no_button = MakeButton(QStringLiteral("button_skip"), QStringLiteral("no_button"));
  cancel_button = MakeButton(QStringLiteral("button_cancel"), QStringLiteral("cancel_button"));
  // Replace and Skip pass on YesToAll as it stands, which FormActivate cleared, so they answer
  // with it false.
  connect(ok_button, &TKVTButton::OnClick, this, [this] { Answer(true, YesToAll, PromptCancelled); });
  connect(yesall_button, &TKVTButton::OnClick, this, [this] { Answer(true, true, PromptCancelled); });
  connect(no_button, &TKVTButton::OnClick, this, [this] { Answer(false, YesToAll, PromptCancelled); });
  // Cancel counts as not confirmed.
  connect(cancel_button, &TKVTButton::OnClick, this, [this] { Answer(false, YesToAll, true); });
}

TKVTButton* Tsure_Form::MakeButton(const QString& artwork, const QString& objectName) {
  auto* button = new TKVTButton(this);
  button->setObjectName(objectName);
  button->SetPicture(LoadArtwork(artwork));
  button->resize(95, 33);
  button->move(0, kButtonTop);
  button->setCursor(Qt::PointingHandCursor);
  return button;
}

void Tsure_Form::Answer(bool confirmed, bool yesToAll, bool cancelled) {
  PromptConfirmed = confirmed;
  YesToAll = yesToAll;
  PromptCancelled = cancelled;
  accept();
}

void Tsure_Form::FormActivate() {
  PromptConfirmed = false;
  YesToAll = false;
  PromptCancelled = false;
  const std::array<TKVTButton*, 4> buttons = {ok_button, yesall_button, no_button, cancel_button};
  for (TKVTButton* button : buttons) button->hide();
  // A mode outside 0..3 leaves every button hidden and returns before the label text is set.
  if (PromptMode < 0 || PromptMode >= static_cast<int>(kLayouts.size())) return;
  for (size_t i = 0; i < buttons.size(); ++i) {
    const int left = kLayouts[PromptMode][i];
    if (left == kHidden) continue;
    buttons[i]->move(left, kButtonTop);
    buttons[i]->show();
  }
  Label1->setText(LabelText(PromptText));
  // The label grows to fit every line of the text.
  Label1->adjustSize();
}

bool Tsure_Form::event(QEvent* event) {
  // An activation can still be queued when the prompt has already been
  // answered and closed; it must not clear that answer.
  if (event->type() == QEvent::WindowActivate && isVisible()) FormActivate();
  return QDialog::event(event);
}

void Tsure_Form::showEvent(QShowEvent* event) {
  // Not every window system activates a new modal window; lay out on show too.
  FormActivate();
  QDialog::showEvent(event);
}

void Tsure_Form::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Without the background artwork, a plain dark fill stands in.
  if (FBackground.isNull()) painter.fillRect(rect(), QColor(0x1F, 0x22, 0x29));
  else painter.drawImage(rect(), FBackground);
}

}  // namespace cw
