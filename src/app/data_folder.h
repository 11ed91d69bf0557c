// DataFolder: the per-user folder holding Setup.ini, also the default output
// folder: <documents>/Quillmark/Clipweaver/, moved to the documents of the user
// signed in to the session when the program runs under another account (sudo),
// or the program's own folder when it cannot be created.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace cw {

class TSetupIni;

struct TAccount {
  std::string Name;
  std::string Home;  // home folder
};

// The account the program runs as, and the one signed in to the session
// (login name, else SUDO_USER); no shell or other program is run. Empty
// fields when the system does not tell.
TAccount RunningAccount();
TAccount SessionAccount();

// `folder` moved from the running account's home to the session account's when
// they differ and the folder lies under the running account's home; otherwise
// unchanged.
std::filesystem::path SubstituteAccount(const std::filesystem::path& folder, const TAccount& running,
                                        const TAccount& session);

// Creates `folder` with its missing parents; on failure gives `fallback`. The
// result always ends in a separator.
std::filesystem::path EnsureDataFolder(const std::filesystem::path& folder, const std::filesystem::path& fallback);

// The path text with one separator appended when it has none at its end;
// an empty text stays empty.
std::string WithTrailingSeparator(std::string path);

// `folder` when it is there, else its nearest parent that is, else `fallback`
// (a folder browser opens there).
std::string NearestExistingFolder(const std::string& folder, const std::string& fallback);

// Keeps the format choice ("OutputFormat" of "Setup"); throws what the write throws.
void StoreOutputFormat(TSetupIni& setup, int format);

}  // namespace cw
