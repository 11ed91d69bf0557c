// Tsure_Form: the "Tips" window that asks before a file is overwritten. The
// caller sets PromptMode and PromptText, shows it modally and reads the flags.
#pragma once

#include <QDialog>
#include <QImage>
#include <QString>

class QLabel;

namespace cw {

class TKVTButton;

class Tsure_Form : public QDialog {
  Q_OBJECT

 public:
  explicit Tsure_Form(QWidget* parent = nullptr);

  // Set by the caller before showing.
  int PromptMode = 0;  // button layout 0..3
  QString PromptText;  // the question
  // The answer, read by the caller after the prompt closes.
  bool PromptConfirmed = false;  // "Replace" or "Replace all"
  bool YesToAll = false;         // "Replace all"
  bool PromptCancelled = false;  // "Cancel"

  QLabel* Label1 = nullptr;
  TKVTButton* ok_button = nullptr;
  TKVTButton* yesall_button = nullptr;
  TKVTButton* no_button = nullptr;
  TKVTButton* cancel_button = nullptr;

  // Runs whenever the prompt becomes the active window: clears the flags,
  // lays the buttons out for PromptMode and shows PromptText.
  void FormActivate();

 protected:
  bool event(QEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  TKVTButton* MakeButton(const QString& artwork, const QString& objectName);
  void Answer(bool confirmed, bool yesToAll, bool cancelled);

  QImage FBackground;
};

}  // namespace cw
