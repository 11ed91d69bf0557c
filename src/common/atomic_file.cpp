#include "common/atomic_file.h"

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <random>
#include <system_error>

namespace cw {

namespace fs = std::filesystem;

namespace {

// A random name beside the target, so two writers never share a temporary file.
std::string TemporarySibling(const std::string& path) {
  static thread_local std::mt19937_64 random(
      static_cast<uint64_t>(std::chrono::steady_clock::now().time_since_epoch().count()) ^
      reinterpret_cast<uintptr_t>(&random));
  const fs::path target(path);
  char suffix[32];
  std::snprintf(suffix, sizeof suffix, ".%016llx.tmp", static_cast<unsigned long long>(random()));
  return (target.parent_path() / (target.filename().string() + suffix)).string();
}

}  // namespace

void WriteViaTemporaryFile(const std::string& path, const std::function<void(const std::string& tempPath)>& write) {
  const std::string temp = TemporarySibling(path);
  try {
    write(temp);
    fs::rename(temp, path);
  } catch (...) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw;
  }
}

}  // namespace cw
