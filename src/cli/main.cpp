// clipweaver-cli: the command-line front end over the core.

#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_commands.h"
#include "common/large_blocks.h"

namespace {

// Name is matched against the first argument. Usage is its line in the overall usage list. Run
// receives the arguments after the name. UsageText gives the full text for help.
struct TCommand {
  const char* Name;
  const char* Usage;
  int (*Run)(const std::vector<std::string>&);
  const char* (*UsageText)();
};

// The order here is both the order of the usage listing and the order in which main tries names.
const TCommand kCommands[] = {
    {"probe", "probe VIDEO [--ips TEXT] [--json]   show what loading VIDEO gives", cw::cli::RunProbe,
     cw::cli::ProbeUsageText},
    {"convert", "convert VIDEO... [options]    turn the work range into an animated GIF or stills", cw::cli::RunConvert,
     cw::cli::ConvertUsageText},
    {"capture", "capture VIDEO --at TIME -o FILE [--size WxH] [--filter F] [--effect NAME]", cw::cli::RunCapture,
     cw::cli::CaptureUsageText},
};

// It defaults to stderr for errors; explicit help requests pass stdout and exit 0.
void PrintUsage(FILE* to = stderr) {
  std::fputs("usage: clipweaver-cli COMMAND ...\n", to);
  for (const TCommand& command : kCommands) std::fprintf(to, "  clipweaver-cli %s\n", command.Usage);
  std::fputs(
      "  clipweaver-cli help [COMMAND]   how to use the program or COMMAND\n"
      "  clipweaver-cli --version\n",
      to);
}

// help [COMMAND]: the usage on stdout.
int RunHelp(const std::vector<std::string>& arguments) {
  if (arguments.empty()) {
    PrintUsage(stdout);
    return 0;
  }
  for (const TCommand& command : kCommands)
    if (arguments.size() == 1 && arguments[0] == command.Name) {
      std::fputs(command.UsageText(), stdout);
      return 0;
    }
  // Reached with an unknown name or with more than one argument; either way the exit code marks a
  // usage error.
  std::fprintf(stderr, "clipweaver-cli help: \"%s\" is not one command\n", arguments.back().c_str());
  PrintUsage();
  return cw::cli::kExitUsage;
}

}  // namespace

int main(int argc, char** argv) {
  cw::MapLargeBlocks();
  // Decimal texts follow the user's locale, as in the desktop program.
  std::setlocale(LC_ALL, "");
  if (argc < 2) {
    PrintUsage();
    return cw::cli::kExitUsage;
  }
  const std::string name = argv[1];
  // Each command sees only the arguments after its own name.
  const std::vector<std::string> arguments(argv + 2, argv + argc);
  for (const TCommand& command : kCommands) {
    if (name != command.Name) continue;
    // A --help or -h anywhere before "--" prints the command's usage instead of running it.
    if (!cw::cli::AsksForHelp(arguments)) return command.Run(arguments);
    std::fputs(command.UsageText(), stdout);
    return 0;
  }
  // These names are tried only when no entry in the table matched.
  if (name == "help") return RunHelp(arguments);
  if (name == "--version") return cw::cli::PrintVersion();
  if (name == "--help" || name == "-h") {
    PrintUsage(stdout);
    return 0;
  }
  std::fprintf(stderr, "clipweaver-cli: unknown command \"%s\"\n", name.c_str());
  PrintUsage();
  return cw::cli::kExitUsage;
}
