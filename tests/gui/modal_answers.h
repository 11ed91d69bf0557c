// Answers the modal windows a scenario opens (message boxes, the overwrite
// prompt, file dialogs) as a person would, and keeps what they said.
#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <QWidget>
#include <functional>
#include <set>

namespace cw::test {

class TModalAnswers {
 public:
  // `answer` is called once for each modal window that comes up; it must close it.
  explicit TModalAnswers(std::function<void(QWidget&)> answer) : FAnswer(std::move(answer)) {
    FTimer.setInterval(10);
    QObject::connect(&FTimer, &QTimer::timeout, [this] {
      QWidget* modal = QApplication::activeModalWidget();
      if (!modal || FSeen.count(modal)) return;
      FSeen.insert(modal);
      FAnswer(*modal);
      FSeen.erase(modal);  // the same object may be shown again later (the prompt is reused)
    });
    FTimer.start();
  }

 private:
  std::function<void(QWidget&)> FAnswer;
  std::set<QWidget*> FSeen;
  QTimer FTimer;
};

// The text of a message box, or empty for another window.
inline QString MessageText(const QWidget& modal) {
  const auto* box = qobject_cast<const QMessageBox*>(&modal);
  return box ? box->text() : QString();
}

// Presses a standard button of a message box.
inline void Press(QWidget& modal, QMessageBox::StandardButton which) {
  if (auto* box = qobject_cast<QMessageBox*>(&modal))
    if (QAbstractButton* button = box->button(which)) button->click();
}

}  // namespace cw::test
