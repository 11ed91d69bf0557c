// TResultTally: the files a run has written, for the question at its end
// ("holiday.gif: 1.4 MB", "30 files: 2.1 MB in all").
#pragma once

#include <cstdint>
#include <map>
#include <string>

namespace cw {

class TResultTally {
 public:
  void Clear() { FFiles.clear(); }
  // A file just written; its size is taken now. A file written again counts once.
  void Add(const std::string& path);
  bool Empty() const { return FFiles.empty(); }
  // The one file's name and size, or the count and their total; empty when none.
  std::string Text() const;

 private:
  std::map<std::string, uintmax_t> FFiles;  // path -> size
};

}  // namespace cw
