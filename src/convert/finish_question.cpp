/*
 * Asks whether to open a finished run's output and, on yes, opens the result file or, when it is
 * missing, its folder.
 */
#include "convert/finish_question.h"

#include <filesystem>
#include <system_error>

namespace cw {

const char* const kFinishCaption = "Tips";
const char* const kFinishQuestion = "Task has been finished.\rDo you want to open output folder?";

void AskToOpenResult(TRunHost& host, const std::string& result, const std::string& folder) {
  if (!host.AskYesNo(kFinishCaption, kFinishQuestion)) return;
  std::error_code ignored;
  // A failed existence check counts as missing.
  if (std::filesystem::exists(result, ignored)) host.OpenResult(result, false);
  else host.OpenResult(folder, true);
}

}  // namespace cw
