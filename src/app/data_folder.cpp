/*
 * Picks the folders the program keeps its data in, also when it runs under a different account
 * from the user's session. RunningAccount and SessionAccount look up a name and home in the
 * password database. SubstituteAccount moves a path under the running account's home to the same
 * place under the session's home. EnsureDataFolder and NearestExistingFolder turn a chosen path
 * into one that exists, and StoreOutputFormat writes the format index to the setup file.
 */
#include "app/data_folder.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "settings/setup_ini.h"

namespace cw {
namespace fs = std::filesystem;
namespace {

TAccount AccountFromEntry(const passwd* entry) {
  if (!entry) return {};
  return {entry->pw_name ? entry->pw_name : "", entry->pw_dir ? entry->pw_dir : ""};
}

TAccount AccountNamed(const std::string& name) {
  if (name.empty()) return {};
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  // A lookup error still returns the name, with no home, which makes SubstituteAccount leave paths
  // alone. A missing entry (no error, found null) gives an empty account whose name is filled in
  // below.
  if (getpwnam_r(name.c_str(), &entry, buffer.data(), buffer.size(), &found) != 0) return {name, ""};
  TAccount account = AccountFromEntry(found);
  if (account.Name.empty()) account.Name = name;
  return account;
}

}  // namespace

TAccount RunningAccount() {
  std::vector<char> buffer(16384);
  passwd entry{};
  passwd* found = nullptr;
  if (getpwuid_r(geteuid(), &entry, buffer.data(), buffer.size(), &found) != 0) return {};
  return AccountFromEntry(found);
}

TAccount SessionAccount() {
  char name[256] = {};
  // The login name comes first; SUDO_USER is used only when getlogin_r fails or yields an empty
  // name.
  if (getlogin_r(name, sizeof name) == 0 && name[0]) return AccountNamed(name);
  if (const char* sudoUser = std::getenv("SUDO_USER"); sudoUser && *sudoUser) return AccountNamed(sudoUser);
  return {};
}

fs::path SubstituteAccount(const fs::path& folder, const TAccount& running, const TAccount& session) {
  if (session.Name.empty() || session.Name == running.Name || running.Home.empty() || session.Home.empty())
    return folder;
  const fs::path home = fs::path(running.Home).lexically_normal();
  const fs::path rest = folder.lexically_normal().lexically_relative(home);
  // Example: with running home /root and session home /home/u, /root/.cw becomes /home/u/.cw. A
  // folder outside the home gives a rest beginning with "..", and a relative folder against an
  // absolute home gives an empty rest; both are returned unchanged.
  if (rest.empty() || *rest.begin() == "..") return folder;
  fs::path moved = fs::path(session.Home) / rest;
  // Keep a trailing separator as it was.
  if (folder.native().ends_with('/') && !moved.native().ends_with('/')) moved += "/";
  return moved;
}

fs::path EnsureDataFolder(const fs::path& folder, const fs::path& fallback) {
  std::error_code error;
  fs::create_directories(folder, error);
  const bool usable = !error && fs::is_directory(folder, error);
  // Falls back when creation fails or the path exists but is not a directory; the fallback itself
  // is neither created nor checked. Either way, the result ends in a separator.
  return fs::path(WithTrailingSeparator((usable ? folder : fallback).string()));
}

std::string WithTrailingSeparator(std::string path) {
  if (!path.empty() && path.back() != fs::path::preferred_separator) path += fs::path::preferred_separator;
  return path;
}

std::string NearestExistingFolder(const std::string& folder, const std::string& fallback) {
  std::error_code error;
  for (fs::path candidate(folder); !candidate.empty();) {
    if (fs::is_directory(candidate, error)) return candidate.string();
    const fs::path parent = candidate.parent_path();  // "a/b/" gives "a/b" first
    // The root's parent is the root itself, which ends the walk. The fallback is returned when no
    // ancestor is a directory or the folder is empty.
    if (parent == candidate) break;
    candidate = parent;
  }
  return fallback;
}

// Stores the format index as decimal text under the OutputFormat key of the Setup section.
void StoreOutputFormat(TSetupIni& setup, int format) { setup.Write("Setup", "OutputFormat", std::to_string(format)); }

}  // namespace cw
