// Writing a file so that a failure never leaves a partial file behind: the data
// goes to a fresh temporary name in the target's folder and is renamed into place.
#pragma once

#include <functional>
#include <stdexcept>
#include <string>

namespace cw {

// What the final rename does with a file already at the target's name.
enum TReplaceRule {
  rrReplace,       // replaces it
  rrKeepExisting,  // keeps it and fails with TFileAppeared (no answer allowed replacing it)
};

// The final rename found the name taken by a file that appeared while the data was
// written; that file is left as it was, and nothing of the write remains.
class TFileAppeared : public std::runtime_error {
 public:
  explicit TFileAppeared(const std::string& path)
      : std::runtime_error(path + " appeared while it was being written and was kept"), FPath(path) {}
  const std::string& Path() const { return FPath; }

 private:
  std::string FPath;
};

// Calls `write` with a temporary path in the same folder as `path`, then renames it
// to `path` as `rule` says. When `write` throws, or the rename fails, the temporary
// file is removed and the error travels on (a failed rename as std::system_error
// naming `path`, or TFileAppeared); an older `path` stays untouched.
void WriteViaTemporaryFile(const std::string& path, const std::function<void(const std::string& tempPath)>& write,
                           TReplaceRule rule = rrReplace);

// Renames `from` to `to` unless a file is at `to`: false then, and `from` stays.
// Atomic where the system offers it (renameat2 with RENAME_NOREPLACE, else a hard
// link and unlink). Other failures raise std::system_error naming `to`.
bool RenameWithoutReplacing(const std::string& from, const std::string& to);

// The longest file name, in bytes, that the usual file systems accept.
inline constexpr size_t kFileNameLimit = 255;

// A fresh temporary name beside `path`, hidden and recognisably ours:
// ".<file name>.cw<process id>-<16 hex digits>.<extension>" ("tmp" or "part"). The
// file name part is shortened (never inside a UTF-8 character) so that the whole
// name stays within kFileNameLimit: any name the folder accepts can be written.
std::string TemporaryNameFor(const std::string& path, const std::string& extension);

// Removes the temporary files named by TemporaryNameFor in `folder` whose process
// no longer runs (left by a killed program); anything else stays. Errors are ignored.
void RemoveStaleTemporaries(const std::string& folder);

}  // namespace cw
