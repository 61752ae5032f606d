/*
 * Exercises file, folder, volume and resource-file operations on a TestMachine, including what is
 * left behind when a host call fails partway. The fault tests arm host::FailFileCall with a rising
 * number, so that the first, second and later calls fail in turn, and with 0 to let calls through
 * again. Some tests change state of the whole process, such as gAbortErr, the effective user or
 * gTemporaryFolderSpec, and have to restore or reset it around their checks.
 */
#include "common/file_layer.h"

#include <gmock/gmock.h>
#include <unistd.h>

#include "common/paths.h"
#include "common/resource_files.h"
#include "install/stop_polling.h"
#include "platform/core/scope_exit.h"
#include "platform/files/host_faults.h"
#include "platform/files/host_volumes.h"
#include "support/test_machine.h"

namespace {

// Both dates exceed 2^31 - 1, so passing one through a signed 32-bit integer would change it.
constexpr MacDate kCreated = 3'000'000'000;
constexpr MacDate kModified = 3'100'000'000;
constexpr Point kPlace = {10, 20};

// Each resource holds the name of its file, so the bytes that a lookup returns tell which file
// answered. The file stays open, and the one opened last is the current one.
RefNum OpenWithText(TestMachine& machine, std::string_view name, const std::vector<ResID>& ids) {
  ResourceMap map;
  for (const ResID id : ids) map.Add({"TEXT"_os, id, ToBytes(name)});
  machine.PutResourceFork(name, *map.Serialize());
  return *FSpOpenResFile(machine.Spec(name));
}

}  // namespace

TEST(FileLayer, AFailedCreationLeavesNoFileAndSparesAnOldOne) {
  TestMachine machine({{"old", "data"}});
  const FSSpec file = machine.Spec("new");
  EXPECT_EQ(CreateFile(machine.Spec("old"), {"TEXT"_os}), dupFNErr);
  EXPECT_EQ(machine.Read("old"), "data");
  // Each round lets a later call fail, until the number lies beyond the last call that CreateFile
  // makes and it succeeds. A failure at any step before that must take the half-made file away
  // again.
  for (int call = 1; host::FailFileCall(call), CreateFile(file, {"TEXT"_os}) != noErr; ++call) {
    ASSERT_FALSE(machine.Exists("new")) << call;
  }
  // The last fault was armed but did not strike CreateFile; left armed, it could hit the checks
  // below.
  host::FailFileCall(0);
  EXPECT_EQ(machine.Info("new").finderInfo.fdType, "TEXT"_os);
}

TEST(FileLayer, ALockSurvivesARenameButDoesNotPreventADeletion) {
  TestMachine machine({{"file", ""}, {"taken", ""}});
  HSetFLock(machine.Spec("file"));
  // The refused rename must not hand the lock to the file that already has the name.
  EXPECT_EQ(RenameFile(machine.Spec("file"), "taken"), dupFNErr);
  EXPECT_FALSE(GetLockedState(machine.Spec("taken")));
  EXPECT_EQ(RenameFile(machine.Spec("file"), "new"), noErr);
  EXPECT_TRUE(GetLockedState(machine.Spec("new")));

  gAbortErr = kUserStopped;
  const ScopeExit goOn([] { gAbortErr = noErr; });  // for the tests that follow in this process
  // The result reports the pending stop, not a failed deletion: the locked file is gone all the
  // same.
  EXPECT_EQ(DeleteFile(machine.Spec("new")), kUserStopped);
  EXPECT_FALSE(machine.Exists("new"));
}

TEST(FileLayer, AppendingIsAllOrNothing) {
  TestMachine machine({{"start", "one "}, {"end", std::string(3'000'000, 'x')}});
  const FSSpec start = machine.Spec("start"), end = machine.Spec("end");
  for (int call = 1; host::FailFileCall(call), AppendDataFork(end, start) != noErr; ++call) {
    // The source comes first and the target second. After an error the target has its old 4 bytes
    // or all 3,000,004, since a call may also fail once everything is written. Putting the old
    // text back gives the next round the same start.
    ASSERT_THAT(machine.Read("start").size(), testing::AnyOf(4, 3'000'004)) << call;
    machine.Put("start", "one ");
  }
  // EXPECT_EQ would print millions of characters on a mismatch.
  EXPECT_TRUE(machine.Read("start") == "one " + machine.Read("end"));
}

TEST(FileLayer, AttributesThatAreNotGivenStay) {
  TestMachine machine;
  const FSSpec file = machine.Spec("file");
  ASSERT_EQ(CreateFile(file, {.fdLocation = kPlace}, {kCreated, kModified}), noErr);
  // kKeepLocation stands for "not given". The folder number 5 is not taken over either and reads
  // back as 0.
  ASSERT_EQ(SetFileAttributes(file, {.fdType = "TEXT"_os, .fdLocation = kKeepLocation, .fdFldr = 5}), noErr);
  ASSERT_EQ(SetFileDates(file, {.creation = kCreated + 1}), noErr);
  const auto [info, dates] = *GetFileAttributes(file);
  EXPECT_EQ(std::tuple(info.fdType.value(), Point(info.fdLocation), info.fdFldr.value()),
            std::tuple("TEXT"_os, kPlace, 0));
  EXPECT_EQ(std::pair(dates.creation, dates.modification), std::pair(kCreated + 1, kModified));
  EXPECT_EQ(SetFileDates(machine.Spec("home"), {kCreated}), fnfErr);
}

TEST(FileLayer, AFolderKeepsItsLocationOnlyWhenItHasOne) {
  TestMachine machine({{"folder/file", ""}});
  const FSSpec folder = machine.Spec("folder");
  // The rounds build on each other: at first there is no location to keep, so the marker itself
  // reads back; the second round sets one, and the third keeps it.
  for (const auto& [given, kept] :
       {std::pair(kKeepLocation, kKeepLocation), {kPlace, kPlace}, {kKeepLocation, kPlace}}) {
    ASSERT_EQ(SetDirAttributes(folder, {{.frLocation = given}, {kCreated, kModified}, 7, 0x0102}), noErr);
    EXPECT_EQ(Point(GetDirAttributes(folder)->finderInfo.frLocation), kept);
  }
  // This takes the item and touches the folder around it. It must follow the loop, which sets the
  // modification date back to kModified.
  ASSERT_EQ(UpdateParentFolderModDate(machine.Spec("folder/file")), noErr);
  const DirAttributes read = *GetDirAttributes(folder);
  // The script word reads back as 0x0102 shifted left by 24 bits within 32: the 0x01 drops out at
  // the top.
  EXPECT_EQ(std::tuple(read.scroll, read.scriptWord, read.dates.creation),
            std::tuple(7, 0x02000000, kCreated));
  EXPECT_GT(read.dates.modification, kModified);
}

TEST(FileLayer, ClimbingStopsBelowTheRoot) {
  TestMachine machine;
  // Climbing ends at the ancestor that lies directly in the root, however many levels are asked
  // for. An item that lies there itself is its own result.
  const std::tuple<std::string_view, int, std::string_view, bool> cases[] = {
      {"a/b/c/file", 1, "a/b/c", false},
      {"a/b/c/file", 3, "a", true},
      {"a/b/c/file", 9, "a", true},
      {"file", 1, "file", true}};
  for (const auto& [item, levels, reached, atRoot] : cases) {
    const ParentFolder parent = *GetnthParent(machine.Spec(item), levels);
    EXPECT_EQ(std::pair(parent.spec, parent.atRoot), std::pair(machine.Spec(reached), atRoot))
        << item << levels;
  }
  // GetParent does reach the root of a volume, which is described by the volume's name and
  // fsRtDirID.
  const ParentFolder root = *GetParent(machine.Spec("Volumes/Disk/file"));
  EXPECT_TRUE(root.atRoot && root.spec.parID == fsRtDirID && root.spec.name == "Disk");
}

TEST(FileLayer, ALargeEjectableVolumeIsNoFloppy) {
  TestMachine machine;
  const VRefNum disc = machine.AddVolume("CD");
  machine.LockVolume("CD");
  EXPECT_TRUE(DrvIsEjectable(disc));
  EXPECT_FALSE(GetIsFloppy(disc));
  // No volume means nothing to unmount, which counts as success.
  EXPECT_TRUE(UnmountVolume(kNoVolume));
  EXPECT_FALSE(UnmountVolume(disc));
}

TEST(Paths, FoldersAreNamedFoundAndMade) {
  TestMachine machine({{"Volumes/Disk/a/file", ""}});
  const FolderID outer = machine.Folder("Volumes/Disk/a");
  const FolderID inner = *CreateDirectory("b", outer);
  // Making a folder that exists returns its ID, but a file of that name is an error.
  EXPECT_EQ(*CreateDirectory("b", outer), inner);
  EXPECT_EQ(CreateDirectory("file", outer).error(), dirNFErr);
  EXPECT_EQ(GetFullPathName(inner), "Disk:a:b:");
  EXPECT_EQ(GetFullPathName({inner.vRefNum, fsRtDirID}, "X"), "Disk:X");
  EXPECT_TRUE(IsEmptyDir(inner));
  EXPECT_FALSE(IsEmptyDir(outer));
  HDelete(ItemIn(outer, "b"));
  // A folder that is gone is not reported as empty, and its path shrinks to the bare item name.
  EXPECT_FALSE(IsEmptyDir(inner));
  EXPECT_EQ(GetFullPathName(inner, "X"), "X");
}

TEST(Paths, TheTemporaryFolderIsPrivateAndOnItsVolumeWhateverFails) {
  TestMachine machine;
  // Round 0 runs without a fault, and rounds 1 to 3 fail that call. A new disk each time rules out
  // a folder left by the round before.
  for (int call = 0; call < 4; ++call) {
    const VRefNum disk = machine.AddVolume("Disk " + std::to_string(call));
    host::FailFileCall(call);
    const Result<FolderID> folder = GetTemporaryFolder(disk);
    host::FailFileCall(0);
    ASSERT_TRUE(folder) << call;
    EXPECT_EQ(folder->vRefNum, disk);
    EXPECT_EQ(PBGetCatInfoSync(*folder)->permissions.mode & kModePermissionBits, 0700);
    EXPECT_TRUE(IsEmptyDir(*folder)) << call;
  }
}

TEST(Paths, WhereItMayWriteOnlyItsDesktopItMakesAFolderThatOnlyItCanWrite) {
  constexpr uid_t kNobody = 65534;
  if (geteuid() != 0) GTEST_SKIP() << "Only root can act as other users.";
  TestMachine machine;
  machine.PutFolder(std::string(TestMachine::kHome) + "/Desktop");
  const std::filesystem::path desktop = machine.Path(std::string(TestMachine::kHome) + "/Desktop");
  ASSERT_EQ(chown(desktop.c_str(), kNobody, kNobody), 0);
  // Only the effective user changes, so the process can become root again. The result is stored
  // and checked after the switch back, because a failed ASSERT in between would leave the later
  // tests running as nobody.
  ASSERT_EQ(seteuid(kNobody), 0);
  // kIgnore keeps a folder remembered from an earlier test from answering.
  const Result<FolderID> folder = GetTemporaryFolder(host::kStartupVolume, TempFolderCache::kIgnore);
  ASSERT_EQ(seteuid(0), 0);

  ASSERT_TRUE(folder);
  ASSERT_TRUE(gTemporaryFolderSpec);
  EXPECT_EQ(gTemporaryFolderSpec->name, ".QARN Temp Items");
  EXPECT_EQ(gTemporaryFolderSpec->parID, machine.Folder(std::string(TestMachine::kHome) + "/Desktop").dirID);
  const CatInfo info = *PBGetCatInfoSync(*gTemporaryFolderSpec);
  EXPECT_EQ(info.permissions.mode & kModePermissionBits, 0700);
  EXPECT_TRUE(info.HasFinderFlag(kIsInvisible));
}

// One that somebody else has put there, or that others may enter, could hold what they put in it for us.
TEST(Paths, ItTakesAnEarlierFolderOfItsOwnOnlyWhenOnlyItCanEnterIt) {
  constexpr uid_t kNobody = 65534;
  if (geteuid() != 0) GTEST_SKIP() << "Only root can act as other users.";
  const struct {
    uid_t owner;
    std::filesystem::perms mode;
    bool isTaken;
  } kCases[] = {{kNobody, std::filesystem::perms::owner_all, true},
                {kNobody, std::filesystem::perms::all, false},
                {0, std::filesystem::perms::owner_all, false}};
  for (const auto& [owner, mode, isTaken] : kCases) {
    TestMachine machine;
    const std::string desktop = std::string(TestMachine::kHome) + "/Desktop";
    machine.PutFolder(desktop + "/.QARN Temp Items");
    const std::filesystem::path earlier = machine.Path(desktop + "/.QARN Temp Items");
    ASSERT_EQ(chown(machine.Path(desktop).c_str(), kNobody, kNobody), 0);
    ASSERT_EQ(chown(earlier.c_str(), owner, owner), 0);
    std::filesystem::permissions(earlier, mode);
    // Otherwise the folder of the round before would still be remembered, and has_value() would
    // say nothing about this one.
    gTemporaryFolderSpec.reset();
    ASSERT_EQ(seteuid(kNobody), 0);
    const Result<FolderID> folder = GetTemporaryFolder(host::kStartupVolume, TempFolderCache::kIgnore);
    ASSERT_EQ(seteuid(0), 0);

    // A folder that is refused is not replaced by another: the call fails as a whole.
    EXPECT_EQ(bool(folder), isTaken) << owner << " " << int(mode);
    EXPECT_EQ(gTemporaryFolderSpec.has_value(), isTaken);
    if (isTaken) {
      EXPECT_EQ(*folder, machine.Folder(desktop + "/.QARN Temp Items"));
    }
    // A folder open to others is not made acceptable by tightening its mode.
    EXPECT_EQ(std::filesystem::status(earlier).permissions(), mode);
  }
}

TEST(ResourceFiles, ALookupFallsBackOnThePartnerAndNoFurther) {
  TestMachine machine;
  OpenWithText(machine, "other", {1, 2, 3, 4});
  const RefNum original = OpenWithText(machine, "original", {1, 2});
  const RefNum localized = OpenWithText(machine, "localized", {1, 3});
  // A 0 leaves that side of the slot as it is, so the two calls together make original and
  // localized partners.
  SetResArray(ResSlot::kApplication, 0, original);
  SetResArray(ResSlot::kApplication, localized, 0);
  EXPECT_EQ(MyGet1Resource("TEXT"_os, 1), ToBytes("localized"));
  EXPECT_EQ(MyGet1Resource("TEXT"_os, 2), ToBytes("original"));
  // Number 4 exists in "other", which is open but no partner, so it is not found.
  EXPECT_FALSE(MyGet1Resource("TEXT"_os, 4));
  UseResFile(original);
  // The fallback works both ways: with original current, number 3 comes from localized. Once that
  // file is closed, number 3 is gone too, although "other" has it.
  EXPECT_EQ(MyGet1Resource("TEXT"_os, 3), ToBytes("localized"));
  CloseILRSFile(ResSlot::kApplication);
  EXPECT_FALSE(MyGet1Resource("TEXT"_os, 3));
}
