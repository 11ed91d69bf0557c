// The question a run asks when it has written its results: whether to open them.
#pragma once

#include <string>

#include "convert/run_host.h"

namespace cw {

extern const char* const kFinishCaption;   // "Tips"
extern const char* const kFinishQuestion;  // "Task has been finished.\rDo you want to open output folder?"

// Asks the finish question; on yes shows `result` in the file manager when the file
// is there, else opens `folder`.
void AskToOpenResult(TRunHost& host, const std::string& result, const std::string& folder);

}  // namespace cw
