/*
 * Finds the files shipped with the program, trying the program's own folder first and then
 * ../share/clipweaver beside it. ProgramLink reads links.ini through the same search.
 */
#include "app/program_files.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include "settings/setup_ini.h"

namespace cw {

QString ProgramFile(const QString& relative) {
  const QDir programFolder(QCoreApplication::applicationDirPath());
  // The first folder holding the file wins, so a copy beside the program is taken before the
  // installed one.
  for (const QString& folder : {programFolder.path(), programFolder.filePath(QStringLiteral("../share/clipweaver"))}) {
    const QString candidate = QDir(folder).filePath(relative);
    if (QFileInfo::exists(candidate)) return QDir::cleanPath(candidate);
  }
  return {};
}

QString ProgramLink(const QString& key, const QString& fallback) {
  const QString file = ProgramFile(QStringLiteral("links.ini"));
  if (file.isEmpty()) return fallback;
  const TSetupIni links(file.toStdString());
  const auto value = links.Read("Links", key.toStdString());
  // An empty value counts as missing, so the fallback is returned.
  return value && !value->empty() ? QString::fromStdString(*value) : fallback;
}

}  // namespace cw
