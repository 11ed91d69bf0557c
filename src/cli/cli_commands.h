// The subcommands of clipweaver-cli. Each takes the arguments after its name and
// returns the exit code: 0 done, 1 failed (message on stderr), 2 usage error,
// 130 cancelled by Ctrl-C.
#pragma once

#include <string>
#include <vector>

namespace cw::cli {

constexpr int kExitFailure = 1;
constexpr int kExitUsage = 2;

int RunProbe(const std::vector<std::string>& arguments);
int RunConvert(const std::vector<std::string>& arguments);
int RunCapture(const std::vector<std::string>& arguments);

// The folder the media libraries are preferred from: "LibAV" beside the program.
std::string LibraryFolder();

}  // namespace cw::cli
