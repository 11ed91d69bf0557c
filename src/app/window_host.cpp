/*
 * Implements the run host on the window view: each call goes to the view, its timeline or a modal
 * message box. Message boxes are skipped while the window is closing, and AskYesNo then answers
 * no. LockWindow and UnlockWindow pair up through FLocked, so repeated calls enter or leave the
 * Running state only once. The tally of written results is cleared on lock and filled by
 * ResultWritten. The next yes/no question shows it and then clears it.
 */
#include "app/window_host.h"

#include <QCoreApplication>
#include <QMessageBox>

#include "app/ask_with_prompt.h"
#include "app/show_in_file_manager.h"
#include "app/timeline.h"
#include "app/window_view.h"

namespace cw {
namespace {

QString Text(const std::string& text) { return QString::fromStdString(text); }

// The program's texts break lines with a carriage return; a message box wants a line feed.
QString Lines(const std::string& text) {
  QString shown = Text(text);
  // For example, "Done\rNext" becomes "Done\nNext".
  shown.replace(QLatin1Char('\r'), QLatin1Char('\n'));
  return shown;
}

}  // namespace

bool TWindowHost::Closing() const { return FView.State() == TWindowState::Closing; }

// Handles pending events once without blocking, so the window keeps painting and taking input
// while the caller's loop runs.
void TWindowHost::Pump() { QCoreApplication::processEvents(QEventLoop::AllEvents); }

TBitmap* TWindowHost::PreviewBitmap() { return &FView.PreviewBitmap(); }

void TWindowHost::ShowPreview() { FView.ShowPreview(); }

void TWindowHost::ShowPlaceholder() { FView.ShowPlaceholder(); }

bool TWindowHost::PreviewAdvancing() const { return FView.PreviewAdvancing(); }

void TWindowHost::ShowMessage(const std::string& text) {
  if (Closing()) return;  // the user has asked to close: no more questions
  QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Clipweaver"), Lines(text), QMessageBox::Ok, FView.Window());
  box.exec();
}

void TWindowHost::ShowTips(const std::string& text) {
  if (Closing()) return;
  QMessageBox box(QMessageBox::Information, QStringLiteral("Tips"), Lines(text), QMessageBox::Ok, FView.Window());
  box.exec();
}

bool TWindowHost::AskYesNo(const std::string& caption, const std::string& text) {
  // Closing answers no without asking, so the caller treats it as a refusal.
  if (Closing()) return false;
  QMessageBox box(QMessageBox::Question, Text(caption), Lines(text), QMessageBox::Yes | QMessageBox::No,
                  FView.Window());
  box.setObjectName(QStringLiteral("FinishQuestion"));
  // The question at the end of a run says what it made.
  box.setInformativeText(Text(FResults.Text()));
  // The tally is cleared once shown, so a later question does not repeat this run's results.
  FResults.Clear();
  return box.exec() == QMessageBox::Yes;
}

TOverwriteAnswer TWindowHost::AskOverwrite(const TOverwriteQuestion& question) {
  return AskOverwriteInWindow(FView, question);
}

int TWindowHost::TrackWidth() const { return FView.Timeline().TrackWidth(); }

void TWindowHost::SetProgress(double fraction, const std::string& percentText) {
  FView.Timeline().ShowFraction(fraction, percentText);
}

void TWindowHost::ShowProgressLabel(bool visible) { FView.Timeline().ShowPercent(visible); }

void TWindowHost::OpenResult(const std::string& path, bool isFolder) { ShowInFileManager(Text(path), isFolder); }

void TWindowHost::LockWindow() {
  // A second lock would enter Running again and need a second LeaveState; the flag keeps enter and
  // leave one to one.
  if (FLocked) return;
  FLocked = true;
  FResults.Clear();
  FView.EnterState(TWindowState::Running);
}

void TWindowHost::UnlockWindow() {
  if (!FLocked) return;
  FLocked = false;
  // The percentage is hidden before the state from before the run comes back.
  FView.Timeline().ShowPercent(false);
  FView.LeaveState();
}

void TWindowHost::ShowWaitPanel(bool visible) { FView.ShowWaitPanel(visible); }

void TWindowHost::ResultWritten(const std::string& path) { FResults.Add(path); }

}  // namespace cw
