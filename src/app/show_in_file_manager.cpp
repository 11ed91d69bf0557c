/*
 * Asks the desktop's file manager over the session D-Bus to select a file, and otherwise opens the
 * file's folder with the desktop's default handler.
 */
#include "app/show_in_file_manager.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace cw {
namespace {

bool SelectWithFileManager(const QString& file) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return false;
  QDBusMessage call = QDBusMessage::createMethodCall(
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
      QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
  // ShowItems takes a list of file URIs and a startup id, which is left empty.
  call << QStringList{QUrl::fromLocalFile(file).toString()} << QString();
  // Blocks for at most 3000 ms; an error or a timeout gives no ReplyMessage and counts as no file
  // manager.
  const QDBusMessage reply = bus.call(call, QDBus::Block, 3000);
  return reply.type() == QDBusMessage::ReplyMessage;
}

}  // namespace

void ShowInFileManager(const QString& path, bool isFolder) {
  // A folder, or a file that is not there, skips D-Bus and goes straight to opening the folder.
  if (!isFolder && QFileInfo::exists(path) && SelectWithFileManager(path)) return;
  const QString folder = isFolder ? path : QFileInfo(path).absolutePath();
  QDesktopServices::openUrl(QUrl::fromLocalFile(folder));
}

}  // namespace cw
