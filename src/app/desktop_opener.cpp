#include "app/desktop_opener.h"

#include <QProcess>

namespace cw {

void OpenWithDesktop(const QString& address, QObject* context, std::function<void()> failed) {
  // Not owned by the window: a browser the handler starts in its own place must
  // not end when the window closes. It deletes itself once the handler has ended.
  auto* handler = new QProcess;
  handler->setProgram(QStringLiteral("xdg-open"));
  handler->setArguments({address});
  handler->setStandardOutputFile(QProcess::nullDevice());
  handler->setStandardErrorFile(QProcess::nullDevice());
  QObject::connect(handler, &QProcess::finished, context, [failed](int code, QProcess::ExitStatus status) {
    if (status != QProcess::NormalExit || code != 0) failed();
  });
  QObject::connect(handler, &QProcess::errorOccurred, context, [failed](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) failed();
  });
  QObject::connect(handler, &QProcess::finished, handler, &QObject::deleteLater);
  QObject::connect(handler, &QProcess::errorOccurred, handler, [handler](QProcess::ProcessError error) {
    if (error == QProcess::FailedToStart) handler->deleteLater();
  });
  handler->start();
}

}  // namespace cw
