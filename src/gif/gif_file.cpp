#include "gif/gif_file.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "common/atomic_file.h"

namespace cw {

void WriteFileAtomically(const std::string& fileName, const std::function<void(std::ostream&)>& write) {
  WriteViaTemporaryFile(fileName, [&](const std::string& temporary) {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out) throw std::system_error(errno, std::generic_category(), "Cannot create " + temporary);
    out.exceptions(std::ios::badbit | std::ios::failbit);
    write(out);
    out.close();
  });
}

}  // namespace cw
