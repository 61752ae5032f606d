/*
 * Checks that volumes follow the folders under Volumes on the host, and that FindFolder maps
 * classic folder types to the places the host uses for them. Volumes come and go by renaming,
 * removing or adding such a folder, and stale specs must then fail instead of reaching something
 * else. FindFolder may create a folder merely to answer a question, so the tests also follow what
 * becomes of it: RemoveUnusedFolders and unmounting clear it away while it is empty.
 */
#include "platform/files/volumes.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include "platform/files/folders.h"
#include "platform/files/forks.h"
#include "platform/files/host_folders.h"
#include "platform/files/names.h"
#include "support/test_machine.h"

namespace fs = std::filesystem;
using testing::ElementsAre;

namespace {

// Turns the outcome into text, so that paths and errors fit into one table: a path relative to the
// machine's root, or the error number, such as "-43" for fnfErr. The empty item name stands for
// the folder itself.
std::string Found(const TestMachine& machine, VRefNum where, OSType type,
                  FolderCreation creation = kCreateFolder) {
  const Result<FolderID> folder = FindFolder(where, type, creation);
  if (!folder) return std::to_string(folder.error());
  return fs::path(*FSRefMakePath(ItemIn(*folder, {}))).lexically_relative(machine.root());
}

}  // namespace

TEST(Volumes, ComeAndGoWithTheirFolders) {
  TestMachine machine({{"Volumes/Disk/file", "first"}});
  const FSSpec file = machine.Spec("Volumes/Disk/file");
  EXPECT_THAT(MountedVolumes(), ElementsAre(LMGetBootDrive(), file.vRefNum));
  EXPECT_EQ(PBHGetVInfoSync(file.vRefNum)->name, "Disk");
  // A mounted volume is not an item of the boot volume, so the folder looks empty although Disk
  // lies in it.
  EXPECT_TRUE(ListFolder(machine.Folder("Volumes"))->empty());

  fs::rename(machine.Path("Volumes/Disk"), machine.Path("ejected"));
  EXPECT_EQ(PBHGetVInfoSync(file.vRefNum).error(), nsvErr);
  EXPECT_EQ(ReadWholeFork(file).error(), nsvErr);

  // The same name comes back with a new folder behind it. A new spec must read the new file and
  // nothing remembered from the old one.
  machine.Put("Volumes/Disk/file", "second");
  EXPECT_EQ(ReadWholeFork(machine.Spec("Volumes/Disk/file")).value_or({}), ToBytes("second"));
}

TEST(Volumes, ALockedOneRefusesEveryChange) {
  TestMachine machine({{"Volumes/CD/a/file", "data"}});
  machine.LockVolume("CD");
  const FSSpec file = machine.Spec("Volumes/CD/a/file");
  EXPECT_TRUE(PBHGetVInfoSync(file.vRefNum)->isLocked);
  // The braces have the calls run from left to right, each on the same untouched file. The read
  // after the loop shows that the file outlived the HDelete.
  for (const OSErr err : {HDelete(file), HSetFLock(file), FSSetMode(file, 0), PBHRenameSync(file, "x"),
                          FSpOpenDF(file, fsWrPerm).error(), PBHCreateSync(ItemIn(file.parent(), "x")),
                          FindFolder(file.vRefNum, kTemporaryFolderType, kCreateFolder).error()}) {
    EXPECT_EQ(err, vLckdErr);
  }
  EXPECT_TRUE(ReadWholeFork(file));
}

TEST(Volumes, UnmountingAsksTheHost) {
  TestMachine machine;
  const VRefNum disk = machine.AddVolume("Disk");
  // No command to unmount with has been set up yet, so the request fails.
  EXPECT_EQ(UnmountVol(disk), fBsyErr);
  ASSERT_TRUE(FindFolder(disk, kTemporaryFolderType, kCreateFolder));
  // Stands in for the host's tool and removes the folder given as its fourth argument. rmdir takes
  // only empty folders, so UnmountVol must clear away the temporary folder made above before it
  // calls the tool.
  machine.AddCommand("udisksctl", "/bin/rmdir \"$4\"");
  EXPECT_EQ(UnmountVol(LMGetBootDrive()), fBsyErr);
  EXPECT_EQ(UnmountVol(disk), noErr);
  EXPECT_THAT(MountedVolumes(), ElementsAre(LMGetBootDrive()));
}

TEST(FindFolder, FollowsTheHostsConventions) {
  TestMachine machine({{"home/user/.config/user-dirs.dirs", "XDG_DOCUMENTS_DIR=\"$HOME/Dokumente\"\n"}});
  const VRefNum disk = machine.AddVolume("Disk");
  // Has to come before the table, which creates this very folder.
  EXPECT_EQ(Found(machine, kLocalDomain, kApplicationsFolderType, kDontCreateFolder), "-43");
  // The same type leads to different places by domain or volume: applications go to opt, to opt on
  // the disk, or into the home folder. Types with no place in a domain give -43 even though
  // creating is allowed.
  const std::tuple<VRefNum, OSType, std::string> cases[] = {
      {kLocalDomain, kApplicationsFolderType, "opt"},
      {disk, kApplicationsFolderType, "Volumes/Disk/opt"},
      {kUserDomain, kApplicationsFolderType, "home/user/Applications"},
      {kSystemDomain, kFontsFolderType, "usr/local/share/fonts"},
      {kUserDomain, kFontsFolderType, "home/user/.local/share/fonts"},
      {kOnSystemDisk, kPreferencesFolderType, "etc/xdg"},
      {kOnSystemDisk, kDesktopFolderType, "home/user/Desktop"},
      {kUserDomain, kDocumentsFolderType, "home/user/Dokumente"},
      {kOnSystemDisk, kTrashFolderType, "home/user/.local/share/Trash/files"},
      {disk, kTrashFolderType, "Volumes/Disk/.Trash-" + std::to_string(geteuid()) + "/files"},
      {disk, kDesktopFolderType, "-43"},
      {kClassicDomain, kSystemFolderType, "-43"},
      {kLocalDomain, "none"_os, "-43"},
  };
  for (const auto& [where, type, path] : cases) EXPECT_EQ(Found(machine, where, type), path);
  // The variable holds an absolute path, which is still looked up below the machine's root.
  setenv("XDG_CONFIG_HOME", "/elsewhere", 1);
  EXPECT_EQ(Found(machine, kUserDomain, kPreferencesFolderType), "elsewhere");
}

TEST(FindFolder, WhatWasOnlyLentIsTakenAwayUnlessItWasUsed) {
  TestMachine machine;
  machine.Remove("usr");
  const VRefNum disk = machine.AddVolume("Disk");
  // Taken while usr is missing, so the comparison at the end also covers the usr/local that the
  // next call brings into being.
  const auto before = machine.List();
  // On the system disk the folder is supplied even with kDontCreateFolder, while the other volume
  // answers -43.
  EXPECT_EQ(Found(machine, kOnSystemDisk, kSystemFolderType, kDontCreateFolder), "usr/local");
  EXPECT_EQ(Found(machine, disk, kSystemFolderType, kDontCreateFolder), "-43");
  const std::string temporary = Found(machine, disk, kTemporaryFolderType);
  EXPECT_EQ(Found(machine, disk, kChewableItemsFolderType), temporary);
  EXPECT_EQ(fs::status(machine.Path(temporary)).permissions(), fs::perms::owner_all);
  EXPECT_TRUE(ListFolder({disk, fsRtDirID})->empty());

  machine.Put(temporary + "/put aside", "precious");
  // The temporary folder now holds a file and must stay. Once the file is gone, the second call
  // removes it along with the other folders that were only lent.
  host::RemoveUnusedFolders();
  EXPECT_EQ(machine.Read(temporary + "/put aside"), "precious");
  machine.Remove(temporary + "/put aside");
  host::RemoveUnusedFolders();
  EXPECT_EQ(machine.List(), before);
}

TEST(FindFolder, ATrashedItemCanBePutBack) {
  TestMachine machine({{"a/my file", ""}});
  // Moving an item into the trash folder is enough to have the record for putting it back written.
  ASSERT_EQ(
      PBCatMoveSync(machine.Spec("a/my file"), *FindFolder(kOnSystemDisk, kTrashFolderType, kCreateFolder)),
      noErr);
  // The record keeps the full old path with the space written as %20. The date has 19 characters,
  // ten for the day, a T and eight for the time.
  EXPECT_THAT(machine.Read("home/user/.local/share/Trash/info/my file.trashinfo"),
              testing::MatchesRegex("\\[Trash Info\\]\nPath=/.*/a/my%20file\nDeletionDate=[-0-9T:]{19}\n"));
}
