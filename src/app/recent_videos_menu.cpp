/*
 * Keeps the Recent videos submenu in step with a list read from the setup file at construction.
 * Each change, a video loaded, a vanished video or Clear, goes through Keep, which replaces the
 * list, rebuilds the menu from scratch and writes the list back. FEntries holds the actions
 * SetEnabled reaches. A chosen entry calls the load callback only when its path is still a regular
 * file.
 */
#include "app/recent_videos_menu.h"

#include <QAction>
#include <QFileInfo>
#include <QMenu>
#include <QMessageBox>
#include <filesystem>
#include <stdexcept>

#include "settings/recent_videos.h"

namespace cw {
namespace {

// "&3  holiday.mp4   (/home/me/Videos)": the number is the entry's key.
QString EntryText(int index, const std::string& path) {
  const QFileInfo file(QString::fromStdString(path));
  QString name = file.fileName();
  // A single '&' would be taken as a mnemonic, so each one in the name and folder is doubled.
  name.replace(QLatin1Char('&'), QStringLiteral("&&"));
  QString folder = file.path();
  folder.replace(QLatin1Char('&'), QStringLiteral("&&"));
  // The index counts from 0, so the first entry reads "&1" and takes key 1.
  return QStringLiteral("&%1  %2   (%3)").arg(index + 1).arg(name, folder);
}

}  // namespace

TRecentVideosMenu::TRecentVideosMenu(QWidget& window, TSetupIni& setup, std::function<void(const QString&)> load)
    : QObject(&window),
      FWindow(window),
      FSetup(setup),
      FLoad(std::move(load)),
      FMenu(new QMenu(QStringLiteral("Recent videos"), &window)),
      FVideos(ReadRecentVideos(setup)) {
  FMenu->setObjectName(QStringLiteral("RecentVideos"));
  FMenu->setToolTipsVisible(true);
  Rebuild();
}

void TRecentVideosMenu::Remember(const QString& fileName) {
  // Stored as an absolute path, so the entry does not depend on the working folder.
  Keep(WithRecentVideo(FVideos, QFileInfo(fileName).absoluteFilePath().toStdString()));
}

void TRecentVideosMenu::SetEnabled(bool enabled) {
  FEnabled = enabled;
  for (QAction* entry : FEntries) entry->setEnabled(enabled);
}

void TRecentVideosMenu::Rebuild() {
  FMenu->clear();
  FEntries.clear();
  // Queued: a choice changes the list, which must not delete the entry while it
  // still reports its click.
  const auto add = [this](const QString& text, std::function<void()> act) {
    QAction* action = FMenu->addAction(text);
    connect(action, &QAction::triggered, this, std::move(act), Qt::QueuedConnection);
    return action;
  };
  for (size_t i = 0; i < FVideos.size(); ++i) {
    // The path is copied into the lambda by value because Rebuild replaces FVideos before a queued
    // click arrives.
    const std::string path = FVideos[i];
    QAction* entry = add(EntryText(static_cast<int>(i), path), [this, path] { Choose(path); });
    entry->setToolTip(QString::fromStdString(path));
    entry->setEnabled(FEnabled);
    FEntries.push_back(entry);
  }
  // The placeholder is not put in FEntries, so SetEnabled never enables it.
  if (FVideos.empty()) {
    FMenu->addAction(QStringLiteral("No recent videos"))->setEnabled(false);
    return;
  }
  FMenu->addSeparator();
  FEntries.push_back(add(QStringLiteral("Clear the list"), [this] { Keep({}); }));
  FEntries.back()->setEnabled(FEnabled);
}

void TRecentVideosMenu::Choose(const std::string& path) {
  // Checked again because a queued click can arrive after SetEnabled(false).
  if (!FEnabled) return;
  std::error_code error;
  // The error_code overload does not throw; a path that cannot be checked is treated as gone.
  if (!std::filesystem::is_regular_file(path, error)) {
    Keep(WithoutRecentVideo(FVideos, path));
    QMessageBox::warning(&FWindow, QStringLiteral("Clipweaver"),
                         QStringLiteral("\"%1\" is no longer there. It has been taken off the recent videos.")
                             .arg(QString::fromStdString(path)));
    return;
  }
  FLoad(QString::fromStdString(path));
}

void TRecentVideosMenu::Keep(std::vector<std::string> videos) {
  FVideos = std::move(videos);
  // The menu is rebuilt before storing, so it shows the new list even when writing fails.
  Rebuild();
  try {
    StoreRecentVideos(FSetup, FVideos);
  } catch (const std::runtime_error&) {
    // The list still holds for this run of the program; a settings file that
    // cannot be written is told when a setting the user chose is stored.
  }
}

}  // namespace cw
