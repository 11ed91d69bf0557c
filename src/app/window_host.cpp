#include "app/window_host.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QTimer>
#include <algorithm>
#include <cmath>

#include "app/ask_with_prompt.h"
#include "app/main_window.h"
#include "app/show_in_file_manager.h"
#include "app/sure_form.h"

namespace cw {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

}  // namespace

void TWindowHost::Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

TBitmap* TWindowHost::PreviewBitmap() { return &FForm.FBitmap; }

void TWindowHost::ShowPreview() { FForm.FitDraw(); }

void TWindowHost::ShowPlaceholder() {
  FForm.FBitmap = FForm.FPlaceholder;
  FForm.FitDraw();
}

bool TWindowHost::PreviewAdvancing() const { return FForm.Timer1->isActive(); }

void TWindowHost::ShowMessage(const std::string& text) {
  if (FForm.ClosePending()) return;  // the user has asked to close: no more questions
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Clipweaver"), Text(text), QMessageBox::Ok, &FForm);
  box.exec();
}

void TWindowHost::ShowTips(const std::string& text) {
  if (FForm.ClosePending()) return;
  QMessageBox box(QMessageBox::Information, QStringLiteral("Tips"), Text(text), QMessageBox::Ok, &FForm);
  box.exec();
}

bool TWindowHost::AskYesNo(const std::string& caption, const std::string& text) {
  if (FForm.ClosePending()) return false;
  // The program's texts break lines with a carriage return.
  QString shown = Text(text);
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  QMessageBox box(QMessageBox::Question, Text(caption), shown, QMessageBox::Yes | QMessageBox::No, &FForm);
  box.setObjectName(QStringLiteral("FinishQuestion"));
  return box.exec() == QMessageBox::Yes;
}

TOverwriteAnswer TWindowHost::AskOverwrite(const TOverwriteQuestion& question) {
  if (FForm.ClosePending() || !FForm.sure_Form) return {false, false, true};
  const TPromptAnswer answer =
      AskWithPrompt(*FForm.sure_Form, &FForm, question.PromptMode, Text(question.FileName));
  return {answer.confirmed, answer.yesToAll, answer.cancelled};
}

int TWindowHost::TrackWidth() const { return FForm.Image9->width(); }

void TWindowHost::SetProgress(double fraction, const std::string& percentText) {
  const int track = TrackWidth();
  const int bar = std::clamp(static_cast<int>(std::lround(fraction * track)), 0, track);
  FForm.Image_pro->resize(bar, FForm.Image_pro->height());
  FForm.Image_pro->show();
  FForm.Image_pro->raise();
  if (!percentText.empty()) {
    FForm.Label11->setText(Text(percentText));
    FForm.Label11->adjustSize();
    // The percentage travels with the bar's end, but never past the panel's edge.
    const int left = FForm.Image_pro->x() + bar - 20;
    const int room = FForm.Label11->parentWidget()->width() - FForm.Label11->width();
    FForm.Label11->move(std::max(0, std::min(left, room)), FForm.Label11->y());
  }
}

void TWindowHost::ShowProgressLabel(bool visible) {
  FForm.Label11->setVisible(visible);
  if (visible) FForm.Label11->raise();
}

void TWindowHost::OpenResult(const std::string& path, bool isFolder) { ShowInFileManager(Text(path), isFolder); }

void TWindowHost::LockWindow() { FForm.LockForRun(); }

void TWindowHost::UnlockWindow() { FForm.UnlockAfterRun(); }

void TWindowHost::ShowWaitPanel(bool visible) {
  FForm.Panel_wait->setVisible(visible);
  if (visible) FForm.Panel_wait->raise();
}

}  // namespace cw
