/*
 * Implements WriteFileAtomically by giving WriteViaTemporaryFile a callback that opens the
 * temporary path as a binary stream, lets `write` fill it and closes it, turning any stream
 * failure into a std::system_error that names the target file.
 */
#include "gif/gif_file.h"

#include <cerrno>
#include <fstream>
#include <system_error>

#include "common/atomic_file.h"

namespace cw {

void WriteFileAtomically(const std::string& fileName, const std::function<void(std::ostream&)>& write,
                         TReplaceRule rule) {
  WriteViaTemporaryFile(
      fileName,
      [&](const std::string& temporary) {
        std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
        if (!out) throw std::system_error(errno, std::generic_category(), "Cannot create " + fileName);
        // From here, a failed write or close throws instead of leaving a short file that would
        // still be renamed.
        out.exceptions(std::ios::badbit | std::ios::failbit);
        try {
          // Cleared so an errno left by earlier calls is not reported as this write's cause; EIO
          // is used when nothing set it.
          errno = 0;
          write(out);
          out.close();
        } catch (const std::ios_base::failure&) {
          // The stream's own text says nothing; the system's reason is still in errno.
          const int error = errno != 0 ? errno : EIO;
          throw std::system_error(error, std::generic_category(), "Cannot write " + fileName);
        }
      },
      rule);
}

}  // namespace cw
