/*
 * Keeps bytes outside memory in a temporary file that is unlinked as soon as mkstemp creates it,
 * so only the open descriptor keeps the file alive. Append writes at the end recorded in FSize and
 * returns the start offset. Read fetches from an explicit offset. Both use pwrite and pread, so
 * neither moves a shared file position.
 */
#include "gif/gif_spill_file.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <string>
#include <system_error>
#include <vector>

namespace cw {

namespace {
[[noreturn]] void Fail(const char* what) { throw std::system_error(errno, std::generic_category(), what); }
}  // namespace

TSpillFile::TSpillFile() {
  const char* folder = std::getenv("TMPDIR");
  // mkstemp replaces the six X's; an empty TMPDIR counts as unset.
  std::string name = std::string(folder && *folder ? folder : "/tmp") + "/clipweaver-spill-XXXXXX";
  std::vector<char> path(name.begin(), name.end());
  path.push_back('\0');
  FDescriptor = mkstemp(path.data());
  if (FDescriptor < 0) Fail("cannot make a temporary file");
  unlink(path.data());
}

TSpillFile::~TSpillFile() {
  if (FDescriptor >= 0) close(FDescriptor);
}

int64_t TSpillFile::Append(const uint8_t* bytes, size_t size) {
  const int64_t start = FSize;
  for (size_t done = 0; done < size;) {
    const ssize_t written = pwrite(FDescriptor, bytes + done, size - done, static_cast<off_t>(FSize));
    if (written < 0) {
      if (errno == EINTR) continue;
      Fail("cannot write the temporary file");
    }
    done += static_cast<size_t>(written);
    FSize += written;
  }
  return start;
}

void TSpillFile::Read(int64_t offset, uint8_t* bytes, size_t size) const {
  for (size_t done = 0; done < size;) {
    const ssize_t got =
        pread(FDescriptor, bytes + done, size - done, static_cast<off_t>(offset + static_cast<int64_t>(done)));
    if (got < 0 && errno == EINTR) continue;
    // A read of 0 bytes means the range runs past the end, so it fails instead of looping forever.
    if (got <= 0) Fail("cannot read the temporary file");
    done += static_cast<size_t>(got);
  }
}

}  // namespace cw
