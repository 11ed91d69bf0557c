// Writing a file so that a failure never leaves a partial file behind: the data
// goes to a fresh temporary name in the target's folder and is renamed into place.
#pragma once

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "common/atomic_file.h"

namespace cw {

// Calls `write` with a temporary path in the same folder as `path`, then renames
// it to `path` as `rule` says. When `write` throws, or the rename fails, the
// temporary file is removed and the error travels on (a failed rename as an
// ImageException naming `path`; a file kept by rrKeepExisting as TFileAppeared).
void WriteImageFileAtomically(const std::string& path, const std::function<void(const std::string& tempPath)>& write,
                              TReplaceRule rule = rrReplace);

// A byte buffer written whole, atomically.
void WriteBytesAtomically(const std::string& path, const std::vector<uint8_t>& bytes, TReplaceRule rule = rrReplace);

struct TFileCloser {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using TFileHandle = std::unique_ptr<std::FILE, TFileCloser>;

// Opens a new file for binary writing; raises ImageException on failure, naming
// `shownName` (the file the user asked for, not its temporary name).
TFileHandle CreateBinaryFile(const std::string& path, const std::string& shownName);
// fclose with its result checked (buffered data may fail to reach the disk).
void CloseChecked(TFileHandle& file, const std::string& shownName);

}  // namespace cw
