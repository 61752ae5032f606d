// What only shows without root's rights.
#include <gtest/gtest.h>
#include <unistd.h>

#include "platform/files/catalog_search.h"
#include "platform/files/folders.h"
#include "platform/files/forks.h"
#include "platform/files/volumes.h"
#include "support/test_machine.h"

namespace fs = std::filesystem;

// The user owns the home folder, and may not write to the volume's root.
class OrdinaryUser : public testing::Test {
 protected:
  static constexpr uid_t kNobody = 65534;

  // Takes away the write permission on the volume's root first, then root's rights if the test has
  // them. Only the effective user changes, so the real one can be restored later. An ordinary user
  // already owns the home folder and needs no more than the first step.
  void SetUp() override {
    fs::permissions(machine_.root(), static_cast<fs::perms>(0555));
    if (getuid() != 0) return;
    ASSERT_EQ(chown(machine_.Path(TestMachine::kHome).c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(seteuid(kNobody), 0);
  }
  // Runs before machine_ is destroyed, so the machine is torn down with the original rights.
  void TearDown() override { ASSERT_EQ(seteuid(getuid()), 0); }

  TestMachine machine_;
};

TEST_F(OrdinaryUser, GetsATemporaryFolderThatARenameReaches) {
  machine_.Put("home/user/file", "");
  EXPECT_EQ(PBHCreateSync(machine_.Spec("file")), afpAccessDenied);
  const Result<FolderID> temporary = FindFolder(LMGetBootDrive(), kTemporaryFolderType, kCreateFolder);
  ASSERT_TRUE(temporary);
  // A rename cannot cross file systems, so the temporary folder has to lie on the same one as the
  // home folder.
  EXPECT_EQ(PBCatMoveSync(machine_.Spec("home/user/file"), *temporary), noErr);
}

TEST_F(OrdinaryUser, CanLockAndUnlockAReadOnlyFile) {
  machine_.Put("home/user/file", "");
  const FSSpec file = machine_.Spec("home/user/file");
  ASSERT_EQ(FSSetMode(file, 0444), noErr);
  ASSERT_EQ(HSetFLock(file), noErr);
  EXPECT_EQ(HDelete(file), fLckdErr);
  ASSERT_EQ(HRstFLock(file), noErr);
  // Unlocking gives back the mode from before the lock, and does not make the file writable.
  EXPECT_EQ(FSGetPermissions(file)->mode & kModePermissionBits, 0444);
  EXPECT_EQ(ReplaceDataFork(file, AsBytes("new")), afpAccessDenied);
}

TEST_F(OrdinaryUser, NeverMakesAProgramSetUserIDForTheWrongOwner) {
  machine_.Put("home/user/tool", "");
  const FSSpec tool = machine_.Spec("home/user/tool");
  // The user cannot give the file to root, yet the call reports success. The set-ID bits are
  // dropped, so 06755 becomes 0755; otherwise the program would run with the rights of an owner
  // nobody asked for.
  EXPECT_EQ(FSSetPermissions(tool, {0, 0, 06755}), noErr);
  EXPECT_EQ(FSGetPermissions(tool)->mode & kModePermissionBits, 0755);
}

TEST_F(OrdinaryUser, SearchesPastAFolderThatIsClosed) {
  machine_.Put("home/user/a/Tool", "");
  machine_.Put("home/user/b/Tool", "");
  fs::permissions(machine_.Path("home/user/a"), fs::perms::none);
  CatalogSearch search(LMGetBootDrive(), {.name = "Tool"});
  // An error becomes a default FSSpec, which ends the loop and fails the comparison. A step
  // without a match leaves this empty and the search goes on.
  std::optional<FSSpec> match;
  while (!match) match = search.PBCatSearch().value_or(FSSpec());
  EXPECT_EQ(match, machine_.Spec("home/user/b/Tool"));
}
