// TRecentVideosMenu: the "Recent videos" submenu of the window's menu. It
// lists the last videos loaded (newest first, kept in Setup.ini); choosing one
// loads it. A video that is no longer there is said so and taken off the list.
#pragma once

#include <QObject>
#include <functional>
#include <string>
#include <vector>

class QAction;
class QMenu;
class QWidget;

namespace cw {

class TSetupIni;

class TRecentVideosMenu : public QObject {
 public:
  // `load` loads a chosen video; `window` owns the messages.
  TRecentVideosMenu(QWidget& window, TSetupIni& setup, std::function<void(const QString&)> load);

  QMenu* Menu() const { return FMenu; }
  const std::vector<std::string>& Videos() const { return FVideos; }

  // A video was loaded: it goes first in the list.
  void Remember(const QString& fileName);
  // The entries take clicks only while the window offers Load.
  void SetEnabled(bool enabled);

 private:
  void Rebuild();
  void Choose(const std::string& path);
  void Keep(std::vector<std::string> videos);

  QWidget& FWindow;
  TSetupIni& FSetup;
  std::function<void(const QString&)> FLoad;
  QMenu* FMenu;
  std::vector<QAction*> FEntries;  // the entries that follow SetEnabled
  std::vector<std::string> FVideos;
  bool FEnabled = true;
};

}  // namespace cw
