#include "common/atomic_file.h"

#include <cctype>
#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <mutex>
#include <random>
#include <stdexcept>
#include <string>
#include <system_error>

#if defined(__unix__) || defined(__APPLE__)
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace cw {

namespace fs = std::filesystem;

namespace {

constexpr const char* kTag = ".cw";

// Whether a process of that id runs (one of another user counts too). Without a
// way to ask, every process counts as running and nothing is removed.
bool ProcessRuns(long long id) {
#if defined(__unix__) || defined(__APPLE__)
  if (id <= 0 || id != static_cast<pid_t>(id)) return false;
  return kill(static_cast<pid_t>(id), 0) == 0 || errno == EPERM;
#else
  (void)id;
  return true;
#endif
}

long long CurrentProcessId() {
#if defined(__unix__) || defined(__APPLE__)
  return static_cast<long long>(getpid());
#else
  return 0;
#endif
}

// The process id in a name of ours, or -1: "." name ".cw" digits "-" 16 hex "." tmp|part.
long long OwnerOf(const std::string& name) {
  if (name.size() < 2 || name[0] != '.') return -1;
  const size_t dot = name.rfind('.');
  const std::string extension = name.substr(dot + 1);
  if (extension != "tmp" && extension != "part") return -1;
  if (dot < 17 || name[dot - 17] != '-') return -1;
  for (size_t i = dot - 16; i < dot; ++i)
    if (!std::isxdigit(static_cast<unsigned char>(name[i]))) return -1;
  const size_t dash = dot - 17;
  const size_t tag = name.rfind(kTag, dash);
  if (tag == std::string::npos || tag == 0 || tag + 3 >= dash) return -1;
  long long id = 0;
  for (size_t i = tag + 3; i < dash; ++i) {
    if (name[i] < '0' || name[i] > '9' || id > 1'000'000'000'000LL) return -1;
    id = id * 10 + (name[i] - '0');
  }
  return id;
}

// The longest start of `text` of at most `bytes` bytes that ends between two UTF-8
// characters.
std::string Utf8Cut(const std::string& text, size_t bytes) {
  if (text.size() <= bytes) return text;
  size_t end = bytes;
  while (end > 0 && (static_cast<unsigned char>(text[end]) & 0xC0) == 0x80) --end;
  return text.substr(0, end);
}

[[noreturn]] void FailToPlace(int error, const std::string& path) {
  throw std::system_error(error, std::generic_category(), "Cannot write " + path);
}

}  // namespace

std::string TemporaryNameFor(const std::string& path, const std::string& extension) {
  static std::mutex lock;
  static std::mt19937_64 random{std::random_device{}()};
  uint64_t tag;
  {
    std::lock_guard guard(lock);
    tag = random();
  }
  const fs::path target(path);
  char suffix[64];
  std::snprintf(suffix, sizeof suffix, "%s%lld-%016llx.", kTag, CurrentProcessId(),
                static_cast<unsigned long long>(tag));
  const size_t tail = 1 + std::char_traits<char>::length(suffix) + extension.size();
  std::string name(1, '.');
  name += Utf8Cut(target.filename().string(), kFileNameLimit > tail ? kFileNameLimit - tail : 0);
  name += suffix;
  name += extension;
  return (target.parent_path() / name).string();
}

void RemoveStaleTemporaries(const std::string& folder) {
  std::error_code error;
  for (fs::directory_iterator it(folder, error), end; !error && it != end; it.increment(error)) {
    const long long owner = OwnerOf(it->path().filename().string());
    if (owner < 0 || ProcessRuns(owner)) continue;
    std::error_code ignored;
    if (it->is_regular_file(ignored)) fs::remove(it->path(), ignored);
  }
}

bool RenameWithoutReplacing(const std::string& from, const std::string& to) {
#if defined(__linux__) && defined(RENAME_NOREPLACE)
  if (renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) return true;
  if (errno == EEXIST) return false;
  // EINVAL: the file system cannot rename without replacing; the link below can.
  if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP) FailToPlace(errno, to);
#endif
#if defined(__unix__) || defined(__APPLE__)
  // A hard link is made only where no file is; the temporary name then goes.
  if (link(from.c_str(), to.c_str()) == 0) {
    unlink(from.c_str());
    return true;
  }
  if (errno == EEXIST) return false;
  // EPERM, ENOTSUP: a file system without hard links falls back to asking first.
  if (errno != EPERM && errno != ENOTSUP && errno != EOPNOTSUPP) FailToPlace(errno, to);
#endif
  std::error_code error;
  if (fs::exists(fs::symlink_status(to, error))) return false;
  fs::rename(from, to, error);
  if (error) FailToPlace(error.value(), to);
  return true;
}

void WriteViaTemporaryFile(const std::string& path, const std::function<void(const std::string& tempPath)>& write,
                           TReplaceRule rule) {
  // The system would read the name only up to the zero byte, another file's name:
  // nothing is written there, and nothing removed.
  if (path.find('\0') != std::string::npos)
    throw std::invalid_argument("a file name holding a zero byte: " + path.substr(0, path.find('\0')));
  const std::string temp = TemporaryNameFor(path, "tmp");
  try {
    write(temp);
    if (rule == rrKeepExisting) {
      if (!RenameWithoutReplacing(temp, path)) throw TFileAppeared(path);
    } else {
      std::error_code error;
      fs::rename(temp, path, error);
      if (error) FailToPlace(error.value(), path);
    }
  } catch (...) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw;
  }
}

}  // namespace cw
