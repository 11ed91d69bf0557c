// The data folder: moving it to the session user's documents, creating it with
// a fallback, and the stored output folder.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>

#include "app/data_folder.h"

namespace cw {
namespace {

namespace fs = std::filesystem;

// Only a folder inside the running account's home moves to the session account's home. An empty
// session account, an account running as itself, or a folder outside any home leaves the path as
// it is. "/rootless" starts with the text "/root" but is not inside it, so it stays.
TEST(DataFolder, MovesToTheSessionUsersHomeOnlyWhenItLiesInTheRunningOne) {
  const TAccount root{"root", "/root"};
  const TAccount alice{"alice", "/home/alice"};
  const struct {
    const char* Folder;
    TAccount Running, Session;
    const char* Expected;
  } cases[] = {
      {"/root/Documents/Quillmark/Clipweaver/", root, alice, "/home/alice/Documents/Quillmark/Clipweaver/"},
      {"/home/alice/Documents/Quillmark/Clipweaver/", alice, alice, "/home/alice/Documents/Quillmark/Clipweaver/"},
      {"/root/Documents/Quillmark/Clipweaver/", root, TAccount{}, "/root/Documents/Quillmark/Clipweaver/"},
      {"/srv/docs/Quillmark/Clipweaver/", root, alice, "/srv/docs/Quillmark/Clipweaver/"},  // not under a home
      {"/rootless/Documents/", root, alice, "/rootless/Documents/"},                        // a prefix is no parent
  };
  for (const auto& c : cases)
    EXPECT_EQ(SubstituteAccount(c.Folder, c.Running, c.Session).string(), c.Expected) << c.Folder;
}

TEST(DataFolder, IsCreatedWithItsParentsOrFallsBackToTheProgramFolder) {
  QTemporaryDir temporary;
  const fs::path base = temporary.path().toStdString();
  const fs::path wanted = base / "Documents" / "Quillmark" / "Clipweaver";
  // The returned path ends with a slash, so the expected string is the wanted path plus "/".
  EXPECT_EQ(EnsureDataFolder(wanted, "/opt/clipweaver").string(), wanted.string() + "/");
  EXPECT_TRUE(fs::is_directory(wanted));

  // A plain file named blocker means blocker/Clipweaver cannot be created, so EnsureDataFolder
  // returns the program folder given as its second argument, also ending with a slash.
  std::ofstream(base / "blocker") << "a file where a folder should go";
  EXPECT_EQ(EnsureDataFolder(base / "blocker" / "Clipweaver", "/opt/clipweaver").string(), "/opt/clipweaver/");
}

}  // namespace
}  // namespace cw
