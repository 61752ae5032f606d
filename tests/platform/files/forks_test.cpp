/*
 * Exercises data forks, resource forks and the resource maps stored in them. The tests lay out
 * files in a TestMachine, change them through the fork calls and read the result back from the
 * host's side. A resource fork lives in a companion file with the prefix "._", so many tests look
 * at that companion directly: it has to follow its file, stay out of listings and vanish when it
 * is empty. The later tests turn maps into bytes and back, then look resources up through the
 * chain of open resource files, where the current file matters.
 */
#include "platform/files/forks.h"

#include <gmock/gmock.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>

#include "platform/core/byte_stream.h"
#include "platform/files/resources.h"
#include "support/test_machine.h"

namespace fs = std::filesystem;

namespace {

ResourceMap MapOf(std::initializer_list<Resource> resources) {
  ResourceMap map;
  for (const Resource& resource : resources) map.Add(resource);
  return map;
}

// Covers the odd cases in one map: a negative ID, a name, an attribute, a resource without data,
// and a type that comes back after another one.
const ResourceMap kSampleMap = MapOf({{"STR "_os, -5, ToBytes("one"), "name", resProtected},
                                      {"ICON"_os, 128, {}},
                                      {"STR "_os, 7, ToBytes("two")}});

}  // namespace

TEST(Forks, BothReadWriteAndEndAlike) {
  TestMachine machine({{"file", ""}});
  // Both kinds of fork go through the same steps. The writes give "abcdefg", then "aBcdefg", and
  // cutting at 6 leaves "aBcdef". FSWriteAt leaves the mark behind the byte it wrote, at 2, so the
  // read returns the four bytes "cdef" along with eofErr, because the buffer asks for ten.
  for (const auto open : {FSpOpenDF, FSpOpenRF}) {
    ScopedFork fork(*open(machine.Spec("file"), fsRdWrPerm));
    ASSERT_EQ(FSWrite(fork, AsBytes("abc")), noErr);
    ASSERT_EQ(FSWrite(fork, AsBytes("defg")), noErr);
    ASSERT_EQ(FSWriteAt(fork, 1, AsBytes("B")), noErr);
    ASSERT_EQ(SetEOF(fork, 6), noErr);
    Bytes buffer(10);
    const ReadResult read = FSRead(fork, buffer);
    EXPECT_EQ(AsText(buffer).substr(0, read.count), "cdef");
    EXPECT_EQ(read.error, eofErr);
    EXPECT_EQ(SetFPos(fork, 7), eofErr);
    // Keeps the plain number, so that closing it a second time can be tried after the ScopedFork
    // has let go of it.
    const RefNum number = fork;
    ASSERT_EQ(fork.Close(), noErr);
    EXPECT_EQ(FSClose(number), rfNumErr);
    EXPECT_EQ(FSWrite(ScopedFork(*open(machine.Spec("file"), fsRdPerm)), buffer), wrPermErr);
  }
  EXPECT_EQ(machine.Read("file"), "aBcdef");
  EXPECT_EQ(machine.ReadResourceFork("file"), "aBcdef");
}

TEST(Forks, AForkThatGrowsHasItsRoomOnTheDiskAtOnce) {
  constexpr size_t kLength = 1 << 20;
  TestMachine machine({{"file", "abc"}});
  machine.PutResourceFork("file", AsBytes("abc"));
  ASSERT_EQ(SetEOF(ScopedFork(*FSpOpenDF(machine.Spec("file"), fsRdWrPerm)), kLength), noErr);
  ASSERT_EQ(SetEOF(ScopedFork(*FSpOpenRF(machine.Spec("file"), fsRdWrPerm)), kLength), noErr);
  for (const char* path : {"file", "._file"}) {
    struct stat status = {};
    ASSERT_EQ(stat(machine.Path(path).c_str(), &status), 0);
    // st_blocks counts units of 512 bytes that are really allocated. A sparse file would have the
    // right length but fail here, and could still run out of disk later.
    EXPECT_GE(status.st_blocks * 512, kLength) << path;
  }
  EXPECT_EQ(machine.Read("file"), "abc" + std::string(kLength - 3, '\0'));
  EXPECT_EQ(machine.ReadResourceFork("file"), "abc" + std::string(kLength - 3, '\0'));
}

TEST(Forks, AResourceForkFollowsItsFileAndIsNeverListed) {
  TestMachine machine;
  machine.PutResourceFork("a/file", AsBytes("fork"));
  // The host's folder holds two files, the file and its companion, but only one is listed.
  EXPECT_EQ(ListFolder(machine.Folder("a"))->size(), 1);

  const FolderID made = *FSpDirCreate(machine.Spec("b"));
  ASSERT_EQ(PBCatMoveSync(machine.Spec("a/file"), made, "moved"), noErr);
  EXPECT_EQ(machine.ReadResourceFork("b/moved"), "fork");
  ASSERT_EQ(FSSetMode(machine.Spec("b/moved"), 0700), noErr);
  // The companion takes over the read and write bits but not the execute bit: 0700 becomes 0600.
  EXPECT_EQ(fs::status(machine.Path("b/._moved")).permissions(), static_cast<fs::perms>(0600));
  ASSERT_EQ(HDelete(machine.Spec("b/moved")), noErr);
  EXPECT_TRUE(fs::is_empty(machine.Path("a")) && fs::is_empty(machine.Path("b")));
}

TEST(Forks, AnEmptyOrOrphanedResourceForkLeavesNoTrace) {
  TestMachine machine;
  machine.PutResourceFork("a/empty", {});
  EXPECT_FALSE(machine.Exists("a/._empty"));

  // Removing the file through the host leaves its companion orphaned. A new file of the same name
  // must not inherit that old fork, and a folder that holds nothing but an orphan must still count
  // as empty for HDelete.
  for (const char* path : {"b/created", "b/replaced", "c/file"}) {
    machine.PutResourceFork(path, AsBytes("fork"));
    fs::remove(machine.Path(path));
  }
  ASSERT_EQ(PBHCreateSync(machine.Spec("b/created")), noErr);
  ASSERT_EQ(ReplaceDataFork(machine.Spec("b/replaced"), {}), noErr);
  EXPECT_EQ(machine.ReadResourceFork("b/created") + machine.ReadResourceFork("b/replaced"), "");
  EXPECT_EQ(HDelete(machine.Spec("c")), noErr);
}

TEST(Forks, AnotherProgramsAppleDoubleIsReadAndCanGrow) {
  ByteWriter file;
  file.U32(0x00051607).U32(0x00020000).Zeros(16).U16(2);
  // The header takes 26 bytes and the two entries 12 each, so the data starts at 50. Entry 2 is
  // the resource fork, 4 bytes at 50, and entry 9 the Finder info, 32 bytes at 54. The fork thus
  // has no room to grow in place: writing on at 4 must not overwrite the type that follows it.
  file.U32(2).U32(50).U32(4).U32(9).U32(54).U32(32).Append(AsBytes("forkTEXTttxt")).Zeros(24);
  TestMachine machine({{"file", ""}, {"._file", AsText(file.bytes())}});
  EXPECT_EQ(FSWriteAt(ScopedFork(*FSpOpenRF(machine.Spec("file"), fsWrPerm)), 4, AsBytes(" and more")),
            noErr);
  EXPECT_EQ(machine.ReadResourceFork("file"), "fork and more");
  EXPECT_EQ(machine.Info("file").finderInfo.fdType, "TEXT"_os);

  // Cuts the file at each length before the Finder info. With 52 bytes, 2 bytes of the fork are
  // left; with 50 or fewer the fork counts as empty.
  for (size_t length = 0; length < 54; ++length) {
    machine.Put("._file", AsText(file.bytes()).substr(0, length));
    EXPECT_EQ(machine.Info("file").rsrcLength, length > 50 ? length - 50 : 0);
  }
}

TEST(Forks, NothingIsWrittenThroughALinkInTheAppleDoublesPlace) {
  TestMachine machine({{"file", ""}, {"victim", "precious"}});
  // The link sits where the companion belongs. Writing the fork has to replace the link, since
  // opening it for writing would change victim.
  machine.PutLink("._file", "victim");
  machine.PutResourceFork("file", AsBytes("fork"));
  EXPECT_EQ(machine.Read("victim"), "precious");
}

TEST(Forks, ReplacingTheDataKeepsAllElse) {
  TestMachine machine({{"file", "old"}});
  machine.PutResourceFork("file", AsBytes("fork"));
  const FSSpec file = machine.Spec("file");
  PBSetCatInfoSync(file, {FInfo{"TEXT"_os}});
  // The result goes unchecked because giving a file to another owner takes root's rights. What
  // really took effect is read back into before and compared with that.
  FSSetPermissions(file, {1, 1, 0640});
  const FSPermissionInfo before = *FSGetPermissions(file);
  ASSERT_EQ(ReplaceDataFork(file, AsBytes("new")), noErr);
  const CatInfo info = machine.Info("file");
  EXPECT_EQ(machine.Read("file") + machine.ReadResourceFork("file"), "newfork");
  EXPECT_EQ(info.finderInfo.fdType, "TEXT"_os);
  EXPECT_EQ(std::pair(info.permissions.userID, info.permissions.mode), std::pair(before.userID, before.mode));
}

TEST(ResourceMap, SurvivesWritingAndReading) {
  for (const ResourceMap& map : {kSampleMap, ResourceMap()}) {
    const Result<ResourceMap> read = ResourceMap::Parse(*map.Serialize());
    ASSERT_TRUE(read);
    EXPECT_EQ(read->resources(), map.resources());
  }
}

TEST(ResourceMap, DamageIsRefusedOrHarmless) {
  const Bytes sound = *kSampleMap.Serialize();
  // Each proper prefix, from one byte up, must be refused. A flipped byte may land in a resource's
  // data or name, where the map still parses, so noErr is accepted there as well.
  for (size_t i = 1; i < sound.size(); ++i) {
    EXPECT_EQ(ResourceMap::Parse(ToBytes(ByteSpan(sound).first(i))).error(), mapReadErr) << i;
    Bytes damaged = sound;
    damaged[i] ^= 0xFF;
    EXPECT_THAT(ResourceMap::Parse(damaged).error(), testing::AnyOf(noErr, mapReadErr)) << i;
  }
}

TEST(ResourceMap, WhatTheFormatCannotHoldIsRefused) {
  // Offsets into the resource data have 24 bits. The first resource takes 4 bytes of length and
  // 16,777,216 of data, so the second would start beyond the highest offset, 16,777,215.
  EXPECT_EQ(MapOf({{"DATA"_os, 1, Bytes(1 << 24)}, {"DATA"_os, 2}}).Serialize().error(), addResFailed);
  ResourceMap many;
  // Each resource takes a 12-byte entry in the map, and 5500 of them need 66,000 bytes, more than
  // the map's 16-bit offsets can span.
  for (ResID id = 0; id < 5500; ++id) many.Add({"DATA"_os, id});
  EXPECT_EQ(many.Serialize().error(), addResFailed);
}

TEST(Resources, AreLookedUpFromTheCurrentFileBackwards) {
  TestMachine machine;
  // The list announces three strings, but the third claims 9 bytes where only one is left. Index 3
  // therefore gives an empty string, just as 0 and 4 do, which lie outside the list.
  machine.PutResourceFork("first", *MapOf({{"STR#"_os, 1, {0, 3, 1, 'a', 1, 'b', 9, 'c'}}}).Serialize());
  machine.PutResourceFork("second", *kSampleMap.Serialize());
  const RefNum first = *FSpOpenResFile(machine.Spec("first"));
  const RefNum second = *FSpOpenResFile(machine.Spec("second"));
  // Get1Resource looks only into the current file, which is the one opened last. GetIndString goes
  // back to the first file and finds the list there.
  EXPECT_FALSE(Get1Resource("STR#"_os, 1));
  EXPECT_EQ(GetIndString(1, 2), "b");
  for (const int index : {0, 3, 4}) EXPECT_EQ(GetIndString(1, index), "") << index;
  {
    const CurResFileKeeper keeper;
    UseResFile(first);
    // With the first file current, the one opened after it is out of reach, although it is still
    // open and holds this resource.
    EXPECT_FALSE(GetResource("STR "_os, 7));
  }
  EXPECT_EQ(CurResFile(), second);
  CloseResFile(second);
  EXPECT_EQ(CurResFile(), first);
}

TEST(Resources, AFailedWriteLeavesTheOldFork) {
  TestMachine machine;
  machine.PutResourceFork("a/file", AsBytes("old"));
  const FSSpec file = machine.Spec("a/file");
  const auto before = machine.Snapshot();
  // Runs in the child process of EXPECT_EXIT, so the limit and the ignored signal do not touch the
  // other tests. Without SIG_IGN, passing the limit of 100 bytes would kill the process instead of
  // making the write fail. The exit code is 0 only if both calls report a full disk, and _exit
  // runs no destructors in the child.
  const auto writeToFullDisk = [&] {
    const rlimit limit{100, 100};
    signal(SIGXFSZ, SIG_IGN);
    setrlimit(RLIMIT_FSIZE, &limit);
    _exit(WriteResourceFork(file, kSampleMap) != dskFulErr || ReplaceDataFork(file, Bytes(200)) != dskFulErr);
  };
  EXPECT_EXIT(writeToFullDisk(), testing::ExitedWithCode(0), "");
  EXPECT_EQ(machine.Snapshot(), before);
  // Just the file and its companion are left, so a failed write leaves no temporary file behind.
  EXPECT_EQ(std::distance(fs::directory_iterator(machine.Path("a")), {}), 2);
}
