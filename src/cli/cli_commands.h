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

// Each command's usage, shown on stderr after a wrong command line and on stdout
// when asked for.
const char* ProbeUsageText();
const char* ConvertUsageText();
const char* CaptureUsageText();

// "clipweaver-cli <version>" on stdout; returns 0.
int PrintVersion();
// Whether the arguments ask for the command's usage: --help or -h before any "--".
bool AsksForHelp(const std::vector<std::string>& arguments);

// The folder the media libraries are preferred from: "LibAV" beside the program.
std::string LibraryFolder();

}  // namespace cw::cli
