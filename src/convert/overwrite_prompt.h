// The question asked before an existing file is overwritten, and its answer.
// The run asks with four answers (Replace, Replace all, Skip, Cancel), frame
// capture with two (Replace, Cancel).
#pragma once

#include <string>

namespace cw {

// Button layouts of the prompt.
inline constexpr int kPromptReplaceCancel = 0;
inline constexpr int kPromptFourAnswers = 2;

inline constexpr size_t kPromptNameLimit = 40;
inline constexpr const char* kOverwriteQuestion = "already exist,overwrite currently file?";

struct TOverwriteQuestion {
  int PromptMode = kPromptFourAnswers;
  std::string FileName;  // the full path of the existing file
  std::string Text;      // "<name>\ralready exist,overwrite currently file?"
  std::string Hint;      // the full name when Text had to shorten it, else empty
};

// The prompt's flags after it closed. Skip (or closing the prompt) leaves all false.
struct TOverwriteAnswer {
  bool Confirmed = false;  // Replace or Replace all
  bool YesToAll = false;   // Replace all
  bool Cancelled = false;  // Cancel
};

// The question for `fileName`: its last path component, cut to 40 characters
// followed by "..." when longer (the full name then becomes the hint).
TOverwriteQuestion OverwriteQuestion(const std::string& fileName, int promptMode);

}  // namespace cw
