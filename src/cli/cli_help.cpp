// The command line's conventions: --version, and --help after a command.
#include <cstdio>

#include "cli/cli_commands.h"

namespace cw::cli {

int PrintVersion() {
  std::printf("clipweaver-cli %s\n", CLIPWEAVER_VERSION);
  return 0;
}

bool AsksForHelp(const std::vector<std::string>& arguments) {
  for (const std::string& argument : arguments) {
    if (argument == "--") return false;
    if (argument == "--help" || argument == "-h") return true;
  }
  return false;
}

}  // namespace cw::cli
