// Another user who lays traps, and a host that is short of descriptors or mounts one thing inside another.
#include <gtest/gtest.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/core/scope_exit.h"
#include "platform/files/aliases.h"
#include "platform/files/folders.h"
#include "platform/files/forks.h"
#include "platform/files/host_volumes.h"
#include "platform/files/names.h"
#include "platform/files/volumes.h"
#include "support/test_machine.h"

namespace fs = std::filesystem;

namespace {

constexpr uid_t kNobody = 65534;

// Lowers only the soft limit, because a lowered hard limit could not be raised again without
// privileges. The old limits come back when the returned object is destroyed, so the caller must
// keep it in a variable for as long as the shortage should last.
auto LimitDescriptors(rlim_t most) {
  rlimit old{};
  getrlimit(RLIMIT_NOFILE, &old);
  const rlimit lower{most, old.rlim_max};
  setrlimit(RLIMIT_NOFILE, &lower);
  return ScopeExit([old] { setrlimit(RLIMIT_NOFILE, &old); });
}

}  // namespace

TEST(Traps, NoChangeReachesAFileThatIsLinkedInTheAppleDoublesPlace) {
  TestMachine machine({{"safe/secret", "precious"}, {"a", ""}, {"b", ""}});
  machine.PutResourceFork("safe/program", AsBytes("fork"));
  // A hard link cannot be told from the file itself by its path, and a change of mode, owner or
  // content would reach the other name as well. One companion shares its inode with an ordinary
  // file, the other with the companion of a different program. Both have to be replaced by new
  // files.
  fs::create_hard_link(machine.Path("safe/secret"), machine.Path("._a"));
  fs::create_hard_link(machine.Path("safe/._program"), machine.Path("._b"));
  const auto before = machine.Snapshot("safe");
  const fs::perms forkMode = fs::status(machine.Path("safe/._program")).permissions();
  for (const char* name : {"a", "b"}) {
    EXPECT_EQ(FSSetPermissions(machine.Spec(name), {kNobody, kNobody, 0666}), noErr);
    EXPECT_EQ(FSWrite(ScopedFork(*FSpOpenRF(machine.Spec(name), fsWrPerm)), AsBytes("mine")), noErr);
    EXPECT_EQ(machine.ReadResourceFork(name), "mine");
  }
  EXPECT_EQ(machine.Snapshot("safe"), before);
  EXPECT_EQ(fs::status(machine.Path("safe/._program")).permissions(), forkMode);
}

TEST(Traps, WhatAStrangerPutsIntoASharedFolderIsNotBelieved) {
  if (getuid() != 0) GTEST_SKIP() << "only root can give files away";
  TestMachine machine({{"etc/file", ""}});
  machine.PutResourceFork("shared/file", AsBytes("planted"));
  machine.PutResourceFork("shared/given", AsBytes("fork"));
  machine.PutLink("shared/link", "../etc");
  // Anyone may create files here, but the sticky bit keeps users from removing each other's, as in
  // a usual shared temporary folder.
  fs::permissions(machine.Path("shared"), fs::perms::all | fs::perms::sticky_bit);
  // While the link still belongs to the user of the test it is followed. The same path is refused
  // below, after the link has changed hands.
  EXPECT_TRUE(FSPathMakeSpec(machine.Path("shared/link/file").string()));
  for (const char* path : {"shared/._file", "shared/link"}) {
    // lchown changes the link itself, where chown would change the folder it leads to.
    ASSERT_EQ(lchown(machine.Path(path).c_str(), kNobody, kNobody), 0);
  }
  EXPECT_EQ(FSPathMakeSpec(machine.Path("shared/link/file").string()).error(), afpAccessDenied);
  EXPECT_EQ(machine.Info("shared/file").rsrcLength, 0);
  // The move must not carry the planted companion along, or the fork would come to be believed in
  // a folder that is not shared.
  ASSERT_EQ(PBCatMoveSync(machine.Spec("shared/file"), machine.Folder("opt")), noErr);
  EXPECT_EQ(machine.Info("opt/file").rsrcLength, 0);

  // Gives the file away and takes it back. If the companion stayed with kNobody after the second
  // round, it would look just like the planted one above and its fork would be ignored.
  for (const uid_t owner : {kNobody, uid_t{0}}) {
    ASSERT_EQ(FSSetOwner(machine.Spec("shared/given"), owner, std::nullopt), noErr);
    EXPECT_EQ(machine.ReadResourceFork("shared/given"), "fork");
  }
}

TEST(Traps, ATemporaryFolderThatWasSwappedIsNotUsed) {
  TestMachine machine;
  const VRefNum disk = machine.AddVolume("Disk");
  for (const bool byLink : {true, false}) {
    const FolderID temporary = *FindFolder(disk, kTemporaryFolderType, kCreateFolder);
    const fs::path path = *FSRefMakePath(ItemIn(temporary, {}));
    // The folder found a moment ago is moved aside and something else takes its path: a symbolic
    // link in the first round, a plain folder in the second. A remembered path alone would lead
    // into either.
    fs::rename(path, path.string() + " away");
    const FolderID trap = machine.Folder(byLink ? "etc" : path.lexically_relative(machine.root()).string());
    if (byLink) fs::create_symlink("/etc", path);
    // A failed call turns into the trap as well, so the test passes only if a usable folder other
    // than the trap comes back.
    EXPECT_NE(FindFolder(disk, kTemporaryFolderType, kCreateFolder).value_or(trap), trap);
  }
}

TEST(Aliases, NeverLeadToALaterFolderThatGotTheInode) {
  TestMachine machine;
  machine.PutFolder("old");
  // An alias recognises its folder by more than the inode. After the renaming the creation date is
  // still 1000 and the folder is found; once the date is 2000 the same inode counts as a different
  // folder.
  ASSERT_EQ(PBSetCatInfoSync(machine.Spec("old"), {.creationDate = 1000}), noErr);
  const Bytes alias = *NewAlias(machine.Spec("old"));
  ASSERT_EQ(PBHRenameSync(machine.Spec("old"), "other"), noErr);
  EXPECT_EQ(ResolveAlias(alias).value_or({}), machine.Spec("other"));
  // Which inode a new folder gets is up to the host, so this one plays the newcomer.
  ASSERT_EQ(PBSetCatInfoSync(machine.Spec("other"), {.creationDate = 2000}), noErr);
  EXPECT_EQ(ResolveAlias(alias).error(), fnfErr);
}

TEST(DirectoryIDs, TellApartFileSystemsThatNumberTheirInodesAlike) {
  TestMachine machine;
  // The mount namespace must be split off first. Making its mounts private then keeps the ones
  // below from spreading to the host. Both steps need privileges, hence the skip.
  if (unshare(CLONE_NEWNS) != 0 || mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0) {
    GTEST_SKIP() << "no mount table of our own";
  }
  // Declared after machine and so destroyed before it: the file systems are detached before the
  // machine goes away.
  const ScopeExit unmount([&] {
    for (const char* name : {"a", "b"}) umount2(machine.Path(name).c_str(), MNT_DETACH);
  });
  for (const char* name : {"a", "b"}) {
    machine.PutFolder(name);
    // Two new tmpfs mounts filled in the same way can hand out the same inode numbers, so the
    // number alone does not name a folder.
    ASSERT_EQ(mount("none", machine.Path(name).c_str(), "tmpfs", 0, nullptr), 0);
    machine.Put(std::string(name) + "/folder/file", name);
  }
  for (const std::string name : {"a", "b"}) {
    // Forgetting the volumes before and after making the spec means that its directory ID has to
    // be resolved afresh. Each file holds the name of its mount, so a mix-up shows in the data.
    host::ForgetVolumes();
    const FSSpec file = machine.Spec(name + "/folder/file");
    host::ForgetVolumes();
    EXPECT_EQ(ReadWholeFork(file).value_or({}), ToBytes(name));
  }
}

TEST(Descriptors, ManyVolumesDoNotUseThemUp) {
  TestMachine machine;
  const auto restore = LimitDescriptors(256);
  // Six volumes with 64 folders each make 384, more than the 256 descriptors allowed. Keeping one
  // open for each folder would fail before the end.
  for (int volume = 0; volume < 6; ++volume) {
    const FolderID root{machine.AddVolume("Disk " + std::to_string(volume)), fsRtDirID};
    for (int i = 0; i < 64; ++i) {
      const Result<FolderID> folder = FSpDirCreate(ItemIn(root, std::to_string(i)));
      ASSERT_TRUE(folder && ListFolder(*folder));
    }
  }
}

TEST(Descriptors, RunningOutLosesNeitherAVolumeNorAFork) {
  TestMachine machine;
  machine.PutResourceFork("Volumes/Disk/file", AsBytes("fork"));
  const FSSpec file = machine.Spec("Volumes/Disk/file");
  // Makes the volume and the file known before the shortage starts.
  ASSERT_TRUE(ItemExists(file));
  std::vector<VRefNum> volumes;
  OSErr err = noErr;
  {
    // With a limit of 0 no new descriptor can be opened. The results are only collected here and
    // are checked after the limit is back, since the second call of MountedVolumes needs a normal
    // state to compare with.
    const auto restore = LimitDescriptors(0);
    volumes = MountedVolumes();
    err = PBGetCatInfoSync(file).error();
  }
  EXPECT_EQ(volumes, MountedVolumes());
  EXPECT_EQ(err, tmfoErr);
}
