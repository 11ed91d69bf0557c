#include "gif/gif_file.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace cw {

namespace fs = std::filesystem;

namespace {
fs::path TemporaryName(const fs::path& target) {
  static std::atomic<unsigned> counter{0};
  const auto stamp = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
  for (;;) {
    fs::path candidate = target;
    candidate += ".tmp" + std::to_string(stamp % 1000000) + "-" + std::to_string(counter++);
    std::error_code ec;
    if (!fs::exists(candidate, ec)) return candidate;
  }
}
}  // namespace

void WriteFileAtomically(const std::string& fileName, const std::function<void(std::ostream&)>& write) {
  const fs::path target(fileName);
  const fs::path temporary = TemporaryName(target);
  try {
    {
      std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
      if (!out) throw std::system_error(errno, std::generic_category(), "Cannot create " + temporary.string());
      out.exceptions(std::ios::badbit | std::ios::failbit);
      write(out);
      out.close();
    }
    fs::rename(temporary, target);
  } catch (...) {
    std::error_code ignored;
    fs::remove(temporary, ignored);
    throw;
  }
}

}  // namespace cw
