// Acting on the modal windows a scenario opens: each helper waits for the next
// modal window of the given kind and runs a step on it, from the event loop
// that the window's own exec() runs.
#pragma once

#include <QApplication>
#include <QMessageBox>
#include <QTimer>
#include <functional>

namespace cw::test {

// Runs `step` on the next modal widget of type T once it is up, polling every 10 ms.
template <typename T>
void WhenModal(std::function<void(T*)> step, QObject* context = qApp) {
  auto* poll = new QTimer(context);
  QObject::connect(poll, &QTimer::timeout, poll, [poll, step] {
    if (auto* modal = qobject_cast<T*>(QApplication::activeModalWidget()); modal && modal->isVisible()) {
      poll->stop();
      poll->deleteLater();
      step(modal);
    }
  });
  poll->start(10);
}

// Records the text of the next message box and closes it with its default button.
inline void AnswerMessageBox(QString* text) {
  WhenModal<QMessageBox>([text](QMessageBox* box) {
    if (text) *text = box->text();
    box->accept();
  });
}

}  // namespace cw::test
