#include "convert/overwrite_prompt.h"

#include <filesystem>

namespace cw {

namespace {

// Byte length of the first `count` characters of a UTF-8 text (all of it when
// shorter), so a cut never splits a character.
size_t Utf8Prefix(const std::string& text, size_t count) {
  size_t characters = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    const bool continuation = (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80;
    if (!continuation && characters++ == count) return i;
  }
  return text.size();
}

}  // namespace

TOverwriteQuestion OverwriteQuestion(const std::string& fileName, int promptMode) {
  TOverwriteQuestion question;
  question.PromptMode = promptMode;
  question.FileName = fileName;
  std::string name = std::filesystem::path(fileName).filename().string();
  const size_t cut = Utf8Prefix(name, kPromptNameLimit);
  if (cut < name.size()) {
    question.Hint = name;
    name = name.substr(0, cut) + "...";
  }
  question.Text = name + "\r" + kOverwriteQuestion;
  return question;
}

}  // namespace cw
