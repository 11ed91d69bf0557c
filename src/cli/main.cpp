// clipweaver-cli: the command-line front end over the core.
#include <clocale>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/cli_commands.h"

namespace {

struct TCommand {
  const char* Name;
  const char* Usage;
  int (*Run)(const std::vector<std::string>&);
};

const TCommand kCommands[] = {
    {"probe", "probe VIDEO [--ips TEXT]   show what loading VIDEO gives", cw::cli::RunProbe},
    {"convert", "convert VIDEO [options]    turn the work range into an animated GIF or stills", cw::cli::RunConvert},
    {"capture", "capture VIDEO --at TIME -o FILE [--size WxH] [--filter F] [--effect NAME]", cw::cli::RunCapture},
};

void PrintUsage() {
  std::fputs("usage: clipweaver-cli COMMAND ...\n", stderr);
  for (const TCommand& command : kCommands) std::fprintf(stderr, "  clipweaver-cli %s\n", command.Usage);
}

}  // namespace

int main(int argc, char** argv) {
  // Decimal texts follow the user's locale, as in the desktop program.
  std::setlocale(LC_ALL, "");
  if (argc < 2) {
    PrintUsage();
    return cw::cli::kExitUsage;
  }
  const std::string name = argv[1];
  for (const TCommand& command : kCommands)
    if (name == command.Name) return command.Run(std::vector<std::string>(argv + 2, argv + argc));
  if (name == "--help" || name == "-h") {
    PrintUsage();
    return 0;
  }
  std::fprintf(stderr, "clipweaver-cli: unknown command \"%s\"\n", name.c_str());
  PrintUsage();
  return cw::cli::kExitUsage;
}
