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

// The output folder as Setup.ini holds it ("OutputDir" of "Setup"), the data
// folder when the key is missing, with a separator appended when not empty.
std::string StoredOutputFolder(const TSetupIni& setup, const std::filesystem::path& dataFolder);

// The format choice as Setup.ini holds it ("OutputFormat" of "Setup", 2 when
// missing); a number outside the format list is -1 (still GIFs). A value that is
// not a whole number is Unreadable, its text kept for the message.
struct TStoredFormat {
  int Format = 2;
  bool Unreadable = false;
  std::string Text;
};
TStoredFormat StoredOutputFormat(const TSetupIni& setup);
// Keeps the format choice; throws what the write throws.
void StoreOutputFormat(TSetupIni& setup, int format);

}  // namespace cw
