// TSizeEstimateWorker: the expected size of the result, made on a thread of its
// own so the window never waits for it. Each request abandons the one before;
// only the newest request's result is announced, on the window's thread.
#pragma once

#include <QObject>
#include <QString>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <thread>

#include "settings/conversion_settings.h"

namespace cw {

class TSizeEstimateWorker : public QObject {
  Q_OBJECT

 public:
  // `libraryFolder`: where the media libraries are preferred from.
  explicit TSizeEstimateWorker(std::string libraryFolder, QObject* parent = nullptr);
  // Abandons the estimate under way and waits for the thread to end.
  ~TSizeEstimateWorker() override;

  // Estimates `settings` (a copy is taken) after a short quiet spell, so that a
  // marker being dragged asks for one estimate, not one per step.
  void Request(const ConversionSettings& settings);
  // Abandons whatever is asked or under way; nothing more is announced for it.
  void Forget();

 signals:
  // The newest request's expected size; `limited` when the size limit stands for it.
  void Ready(qint64 bytes, bool limited);
  // The newest request could not be estimated, for `reason`.
  void Failed(const QString& reason);

 private:
  void Work();
  bool Outdated(uint64_t generation);

  std::string FLibraryFolder;
  std::mutex FLock;
  std::condition_variable FWake;
  std::optional<ConversionSettings> FAsked;  // the newest request not yet taken
  uint64_t FGeneration = 0;                  // counts the requests and the Forgets
  bool FQuit = false;
  std::thread FThread;
};

}  // namespace cw
