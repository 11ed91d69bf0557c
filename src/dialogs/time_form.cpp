/*
 * TimeSet dialog logic. Six edits hold the start and end hours, minutes and seconds, and the
 * dialog filters their keys itself in eventFilter. ShowRange fills the edits and keeps the
 * duration. OK joins each group of three into "h:m:s" text and passes both texts to
 * CheckTypedRange; rangeAccepted is emitted only for a range it accepts, and otherwise a warning
 * keeps the dialog open.
 */
#include "dialogs/time_form.h"

#include <QKeyEvent>
#include <QLineEdit>

#include "dialogs/number_key_filter.h"
#include "dialogs/option_dialog.h"
#include "player/time_entry.h"
#include "ui_time_form.h"

namespace cw {

namespace {

// Keys the edits pass on although they bring no digit: moving between fields,
// the dialog's own Enter and Esc, Delete, and the editing shortcuts.
bool PassesFilter(const QKeyEvent& key) {
  // Shortcuts are checked first, so keys such as paste are not dropped as non-digits.
  if (IsEditingShortcut(key)) return true;
  switch (key.key()) {
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Escape:
    case Qt::Key_Delete:
      return true;
    // Backspace is swallowed here; Delete and typing over a selection can still remove digits.
    case Qt::Key_Backspace:
      return false;
    default:
      break;
  }
  const QString text = key.text();
  // Keys without a character (arrows, Home, Shift) move the cursor or select.
  if (text.isEmpty()) return true;
  // Anything else that types text must be a single ASCII digit; letters, signs and ":" are
  // dropped.
  return text.size() == 1 && text[0] >= QLatin1Char('0') && text[0] <= QLatin1Char('9');
}

}  // namespace

TForm_time::TForm_time(QWidget* parent) : QDialog(parent), FUi(new Ui::TForm_time) {
  FUi->setupUi(this);
  setObjectName(QStringLiteral("Form_time"));
  // A plain QDialog, so it sets the fixed-dialog flags itself rather than through TOptionDialog.
  setWindowFlags(FixedDialogFlags());
  setFixedSize(size());
  // The dialog filters all six edits; eventFilter tells edits from other objects with
  // qobject_cast.
  for (QLineEdit* edit : Edits()) edit->installEventFilter(this);
  connect(FUi->Button1, &QPushButton::clicked, this, &TForm_time::Button1Click);
  connect(FUi->Button2, &QPushButton::clicked, this, &TForm_time::Button2Click);
}

TForm_time::~TForm_time() { delete FUi; }

std::array<QLineEdit*, 6> TForm_time::Edits() const {
  return {FUi->SH_EDIT, FUi->SM_EDIT, FUi->SS_EDIT, FUi->EH_EDIT, FUi->EM_EDIT, FUi->ES_EDIT};
}

void TForm_time::ShowRange(const PlayerState& state) {
  FVideoDuration = state.VideoDuration;
  const TTimeFields start = SplitTime(state.StartTime);
  const TTimeFields end = SplitTime(state.EndTime);
  const std::array<std::string, 6> texts = {start.Hours, start.Minutes, start.Seconds,
                                            end.Hours,   end.Minutes,   end.Seconds};
  const auto edits = Edits();
  for (size_t i = 0; i < edits.size(); ++i) edits[i]->setText(QString::fromStdString(texts[i]));
}

int TForm_time::OpenFor(const PlayerState& state, const QWidget* mainWindow) {
  ShowRange(state);
  // Centred over the given window before exec; with no window given, the dialog is not moved.
  if (mainWindow) CentreOverOwner(*this, mainWindow);
  return exec();
}

QString TForm_time::StartText() const {
  // Edits holding 01, 05 and 30 give "01:05:30", with each field taken as it stands in its edit.
  return FUi->SH_EDIT->text() + ':' + FUi->SM_EDIT->text() + ':' + FUi->SS_EDIT->text();
}

QString TForm_time::EndText() const {
  return FUi->EH_EDIT->text() + ':' + FUi->EM_EDIT->text() + ':' + FUi->ES_EDIT->text();
}

void TForm_time::Button1Click() {
  const auto range = CheckTypedRange(StartText().toStdString(), EndText().toStdString(), FVideoDuration);
  if (!range) {
    // The carriage returns in kTimeErrorMessage become line feeds for the message box.
    ShowRefusal(*this, QString::fromLatin1(kTimeErrorMessage).replace('\r', '\n'));
    return;
  }
  setCursor(Qt::WaitCursor);
  // Emitted while the wait cursor shows, so the receivers run under it; the dialog closes only
  // after they return.
  emit rangeAccepted(range->Start, range->End);
  unsetCursor();
  accept();
}

void TForm_time::Button2Click() { reject(); }

bool TForm_time::eventFilter(QObject* watched, QEvent* event) {
  auto* edit = qobject_cast<QLineEdit*>(watched);
  if (edit) {
    // Returning true swallows the key before the edit sees it.
    if (event->type() == QEvent::KeyPress && !PassesFilter(*static_cast<QKeyEvent*>(event))) return true;
    if (event->type() == QEvent::FocusOut)
      edit->setText(QString::fromStdString(PadTimeField(edit->text().toStdString())));
  }
  // All other objects and events go on to QDialog's own filter.
  return QDialog::eventFilter(watched, event);
}

}  // namespace cw
