/*
 * Creates and closes the binary files the picture writers fill, and sends whole-file writes
 * through WriteViaTemporaryFile. A writer opens the temporary path with CreateBinaryFile, writes
 * to it, then calls CloseChecked, whose exception makes the whole write fail. System errors from
 * the temporary-file step become an ImageException that names the target path.
 */
#include "media/image_file.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include "common/atomic_file.h"
#include "media/image_error.h"

namespace cw {

namespace fs = std::filesystem;

TFileHandle CreateBinaryFile(const std::string& path, const std::string& shownName) {
  // "x": never reuse an existing file under the temporary name.
  std::FILE* f = std::fopen(path.c_str(), "wbx");
  if (!f) throw ImageException("Cannot create file " + shownName + ": " + std::strerror(errno));
  return TFileHandle(f);
}

void CloseChecked(TFileHandle& file, const std::string& shownName) {
  // The stream is released first so the handle's deleter cannot close it a second time. ferror has
  // to be read before fclose, and errno is cleared so that a reason is appended only when fclose
  // itself set one.
  std::FILE* f = file.release();
  const bool failed = std::ferror(f) != 0;
  errno = 0;
  if (std::fclose(f) != 0 || failed)
    throw ImageException("Cannot write file " + shownName +
                         (errno != 0 ? std::string(": ") + std::strerror(errno) : ""));
}

void WriteImageFileAtomically(const std::string& path, const std::function<void(const std::string& tempPath)>& write,
                              TReplaceRule rule) {
  try {
    WriteViaTemporaryFile(path, write, rule);
  } catch (const std::system_error& error) {
    throw ImageException("Cannot write file " + path + ": " + error.code().message());
  }
}

void WriteBytesAtomically(const std::string& path, const std::vector<uint8_t>& bytes, TReplaceRule rule) {
  WriteImageFileAtomically(
      path,
      [&](const std::string& temp) {
        TFileHandle file = CreateBinaryFile(temp, path);
        if (!bytes.empty() && std::fwrite(bytes.data(), 1, bytes.size(), file.get()) != bytes.size())
          throw ImageException("Cannot write file " + path + ": " + std::strerror(errno));
        CloseChecked(file, path);
      },
      rule);
}

}  // namespace cw
