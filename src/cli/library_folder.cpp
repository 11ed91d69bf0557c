/*
 * Finds the "LibAV" folder next to the running program by reading the /proc/self/exe link. When
 * that link cannot be read, it uses the current working directory instead.
 */
#include <filesystem>
#include <system_error>

#include "cli/cli_commands.h"

namespace cw::cli {

std::string LibraryFolder() {
  std::error_code error;
  const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", error);
  const std::filesystem::path folder = error ? std::filesystem::current_path(error) : program.parent_path();
  return (folder / "LibAV").string();
}

}  // namespace cw::cli
