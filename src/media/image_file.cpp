#include "media/image_file.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <random>
#include <system_error>

#include "media/image_error.h"

namespace cw {

namespace fs = std::filesystem;

namespace {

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

TFileHandle CreateBinaryFile(const std::string& path) {
  // "x": never reuse an existing file under the temporary name.
  std::FILE* f = std::fopen(path.c_str(), "wbx");
  if (!f) throw ImageException("Cannot create file " + path + ": " + std::strerror(errno));
  return TFileHandle(f);
}

void CloseChecked(TFileHandle& file, const std::string& path) {
  std::FILE* f = file.release();
  const bool failed = std::ferror(f) != 0;
  if (std::fclose(f) != 0 || failed) throw ImageException("Cannot write file " + path);
}

void WriteViaTemporaryFile(const std::string& path, const std::function<void(const std::string& tempPath)>& write) {
  const std::string temp = TemporarySibling(path);
  try {
    write(temp);
    std::error_code error;
    fs::rename(temp, path, error);
    if (error) throw ImageException("Cannot write file " + path + ": " + error.message());
  } catch (...) {
    std::error_code ignored;
    fs::remove(temp, ignored);
    throw;
  }
}

void WriteBytesAtomically(const std::string& path, const std::vector<uint8_t>& bytes) {
  WriteViaTemporaryFile(path, [&](const std::string& temp) {
    TFileHandle file = CreateBinaryFile(temp);
    if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
      throw ImageException("Cannot write file " + path);
    CloseChecked(file, temp);
  });
}

}  // namespace cw
