/*
 * Puts the overwrite question to the user through the shared Tsure_Form prompt. PromptQuestion
 * builds the question text and, for long names, the full-name hint. AskWithPrompt centres the
 * prompt, fills it in, runs it modally and reads back its flags. AskOverwriteInWindow maps the
 * core's question and answer types onto that routine.
 */
#include "app/ask_with_prompt.h"

#include "app/sure_form.h"
#include "app/window_view.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QWidget>

namespace cw {
namespace {

QString LastPathComponent(const QString& fileName) {
  // Both separators count. With neither, lastIndexOf gives -1 and mid(0) keeps the whole name, so
  // "a/b\c.gif" gives "c.gif" and "c.gif" stays as it is.
  const qsizetype slash = std::max(fileName.lastIndexOf(QLatin1Char('/')), fileName.lastIndexOf(QLatin1Char('\\')));
  return fileName.mid(slash + 1);
}

QRect Area(const QWidget* mainWindow) {
  if (mainWindow) return mainWindow->frameGeometry();
  const QScreen* screen = QGuiApplication::primaryScreen();
  // The fixed rectangle is used only when there is no main window and no primary screen.
  return screen ? screen->geometry() : QRect(0, 0, 1024, 768);
}

}  // namespace

TPromptQuestion PromptQuestion(const QString& fileName) {
  const QString name = LastPathComponent(fileName);
  // Count characters, not UTF-16 units, so a cut never splits one in two.
  const QList<uint> characters = name.toUcs4();
  TPromptQuestion question;
  QString shown = name;
  // A name longer than kPromptNameLimit characters shows its first kPromptNameLimit characters
  // plus "..." and puts the full name in the hint. A name at or under the limit is shown whole and
  // leaves the hint empty.
  if (characters.size() > static_cast<qsizetype>(kPromptNameLimit)) {
    shown = QString::fromUcs4(reinterpret_cast<const char32_t*>(characters.constData()),
                              static_cast<qsizetype>(kPromptNameLimit)) +
            QStringLiteral("...");
    question.hint = name;
  }
  question.text = shown + QStringLiteral("\ralready exist,overwrite currently file?");
  return question;
}

TPromptAnswer AskWithPrompt(Tsure_Form& prompt, const QWidget* mainWindow, int mode, const QString& fileName) {
  const QRect area = Area(mainWindow);
  const QRect frame = prompt.frameGeometry();
  // Integer halves: an area at x 0 and 1000 wide with a 301-wide frame puts the prompt's left edge
  // at 500 - 150 = 350.
  prompt.move(area.x() + area.width() / 2 - frame.width() / 2, area.y() + area.height() / 2 - frame.height() / 2);

  prompt.PromptMode = mode;
  const TPromptQuestion question = PromptQuestion(fileName);
  prompt.PromptText = question.text;
  prompt.Label1->setToolTip(question.hint);  // an empty hint shows none

  prompt.hide();
  prompt.exec();
  // Clears the hint once the prompt has closed, so the tooltip is not left on the idle prompt.
  prompt.Label1->setToolTip(QString());
  // Lets pending events, such as repaints after the prompt closes, run before the caller carries
  // on.
  QCoreApplication::processEvents();
  return {prompt.PromptConfirmed, prompt.YesToAll, prompt.PromptCancelled};
}

TOverwriteAnswer AskOverwriteInWindow(TWindowView& view, const TOverwriteQuestion& question) {
  // While closing, or with no prompt yet, the answer is Cancel: not confirmed, not yes-to-all,
  // cancelled.
  if (view.State() == TWindowState::Closing || !view.Prompt()) return {false, false, true};
  const TPromptAnswer answer =
      AskWithPrompt(*view.Prompt(), view.Window(), question.PromptMode, QString::fromStdString(question.FileName));
  return {answer.confirmed, answer.yesToAll, answer.cancelled};
}

}  // namespace cw
