/*
 * Tests the layer that offers Mac file calls on top of host folders. Each test builds a
 * TestMachine, acts on it through FSSpec and FolderID values, and often checks the outcome from
 * the host's side too, by paths, attributes or links, so that what the layer remembers cannot hide
 * what is on disk. Several tests change the disk behind the layer's back, and those about refusals
 * often compare snapshots to show that nothing was altered.
 */
#include "platform/files/catalog.h"

#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/xattr.h>

#include "platform/core/text_encoding.h"
#include "platform/files/forks.h"
#include "platform/files/host_volumes.h"
#include "platform/files/names.h"
#include "support/test_machine.h"

namespace fs = std::filesystem;
using testing::ElementsAre;
using testing::IsEmpty;

namespace {

constexpr FInfo kTextFile = {"TEXT"_os, "ttxt"_os};
constexpr FInfo kLink = {kSymLinkFileType, kSymLinkCreator};

std::vector<std::string> Names(FolderID folder) {
  std::vector<std::string> names;
  // A folder that cannot be listed gives no names, just as an empty one does.
  for (const FolderEntry& entry : ListFolder(folder).value_or({})) names.push_back(entry.name.str());
  return names;
}

// An empty name makes ItemIn stand for the folder itself. The text in brackets equals no path, so
// a failed lookup fails the comparison.
std::string PathOf(FolderID folder) { return FSRefMakePath(ItemIn(folder, {})).value_or("(none)"); }

}  // namespace

TEST(Catalog, FinderInformationDatesAndLockLiveInOneAttribute) {
  TestMachine machine({{"a/file", "data"}});
  const FSSpec file = machine.Spec("a/file");
  // The modification date is above the largest signed 32-bit number, and the four bytes of the
  // creation date all differ, so a wrong sign or byte order would show.
  ASSERT_EQ(PBSetCatInfoSync(file, {kTextFile, {}, 0x01020304, 3'000'000'000}), noErr);
  ASSERT_EQ(HSetFLock(file), noErr);

  std::string stored(64, '\0');
  stored.resize(getxattr(machine.Path("a/file").c_str(), "user.FinderInfo", stored.data(), stored.size()));
  // The 37 bytes are 8 for type and creator, 24 blank, 4 for the creation date with the high byte
  // first, and 1 for the lock. The modification date is not among them.
  EXPECT_EQ(stored, "TEXTttxt" + std::string(24, '\0') + "\1\2\3\4\1");
  EXPECT_FALSE(machine.Exists("a/._file"));
  const CatInfo info = machine.Info("a/file");
  EXPECT_EQ(std::tuple(info.creationDate, info.modificationDate, info.dataLength, info.isLocked),
            std::tuple(0x01020304, 3'000'000'000, 4, true));
}

// A new file's blank metadata are not asked for again, nor is it opened again, until something may have
// changed it or put another in its place.
TEST(Catalog, ANewFileHasTheMetadataThatItIsGivenAfterwards) {
  const auto giveOutside = [](TestMachine& machine, const char* path) {
    machine.Put(path, "");
    // The same 37 bytes as the layer itself stores, here with neither a creation date nor a lock.
    const std::string info = "TEXTttxt" + std::string(29, '\0');
    ASSERT_EQ(setxattr(machine.Path(path).c_str(), "user.FinderInfo", info.data(), info.size(), 0), 0);
  };
  const std::vector<std::pair<const char*, std::function<void(TestMachine&)>>> changes = {
      {"given by the layer", [](TestMachine& m) { PBSetCatInfoSync(m.Spec("new"), {kTextFile}); }},
      {"given outside, after a call on another item",
       [&](TestMachine& m) {
         giveOutside(m, "new");
         EXPECT_TRUE(FSpGetFInfo(m.Spec("other")));
       }},
      {"deleted and put back",
       [&](TestMachine& m) {
         HDelete(m.Spec("new"));
         giveOutside(m, "new");
       }},
      {"renamed, and another put in its place",
       [&](TestMachine& m) {
         // The name now belongs to another file, so what is remembered about the first must not be
         // given for it.
         PBHRenameSync(m.Spec("new"), "moved");
         giveOutside(m, "new");
       }},
      {"on a volume looked at afresh",
       [&](TestMachine& m) {
         giveOutside(m, "new");
         host::ScanVolumes();
       }},
  };
  for (const auto& [change, make] : changes) {
    TestMachine machine({{"other", ""}});
    ASSERT_EQ(PBHCreateSync(machine.Spec("new")), noErr);
    // This look comes before the change so that the layer has already answered with blank metadata
    // once.
    EXPECT_EQ(FSpGetFInfo(machine.Spec("new")).value_or({}).fdType, 0u);
    make(machine);
    EXPECT_EQ(FSpGetFInfo(machine.Spec("new")).value_or({}).fdType, kTextFile.fdType) << change;
    // The write goes through the layer and the read below through the host, so a fork still tied
    // to an earlier file of this name would be found out.
    EXPECT_EQ(FSWrite(ScopedFork(*FSpOpenDF(machine.Spec("new"), fsWrPerm)), AsBytes("written")), noErr);
    EXPECT_EQ(machine.Read("new"), "written") << change;
  }
}

TEST(Catalog, ALockedFileCannotBeChanged) {
  TestMachine machine({{"file", "data"}});
  const FSSpec file = machine.Spec("file");
  HSetFLock(file);
  EXPECT_EQ(HDelete(file), fLckdErr);
  EXPECT_EQ(PBHRenameSync(file, "other"), fLckdErr);
  EXPECT_EQ(FSpOpenDF(file, fsWrPerm).error(), permErr);
  EXPECT_EQ(FSpOpenRF(file, fsRdWrPerm).error(), permErr);
  // Replacing the contents counts as opening for writing and is refused in the same way, even when
  // the new contents are empty.
  EXPECT_EQ(ReplaceDataFork(file, {}), permErr);
  HRstFLock(file);
  // The same call succeeds once the lock is off, so the lock was the only obstacle.
  EXPECT_EQ(HDelete(file), noErr);
}

TEST(Catalog, NothingReplacesAnItemOrLeavesItsVolume) {
  TestMachine machine({{"a/one", "1"}, {"a/two", "2"}, {"b/one", "b"}, {"a/inner/x", ""}});
  const FolderID other{machine.AddVolume("Other"), fsRtDirID};
  const auto before = machine.Snapshot();
  EXPECT_EQ(PBHCreateSync(machine.Spec("a/one")), dupFNErr);
  EXPECT_EQ(FSpDirCreate(machine.Spec("a/one")).error(), dupFNErr);
  EXPECT_EQ(PBHRenameSync(machine.Spec("a/one"), "two"), dupFNErr);
  EXPECT_EQ(PBCatMoveSync(machine.Spec("a/one"), machine.Folder("b")), dupFNErr);
  EXPECT_EQ(PBCatMoveSync(machine.Spec("a/one"), other), diffVolErr);
  // A folder cannot go into one of its own descendants, as that would cut both off from the root.
  EXPECT_EQ(PBCatMoveSync(machine.Spec("a"), machine.Folder("a/inner")), badMovErr);
  EXPECT_EQ(HDelete(machine.Spec("a")), fBsyErr);
  // The root of a volume is refused even though nothing was put in it.
  EXPECT_EQ(HDelete(ItemIn(other, {})), fBsyErr);
  EXPECT_EQ(machine.Snapshot(), before);
}

TEST(Catalog, NoNameLeadsOutOfItsFolder) {
  TestMachine machine({{"a/file", ""}});
  const FolderID folder = machine.Folder("a");
  // The last name is spelled as a list of characters because a literal would end at its zero byte.
  for (const std::string& name : std::vector<std::string>{".", "..", "._file", "a:b", {'x', '\0', 'y'}}) {
    EXPECT_EQ(PBHCreateSync(ItemIn(folder, name)), bdNamErr) << name;
    EXPECT_EQ(PBHRenameSync(ItemIn(folder, "file"), name), bdNamErr) << name;
    EXPECT_EQ(UnicodeItemIn(folder, FromUTF8(name)).error(), bdNamErr) << name;
  }
  // Here the text is taken as a relative path, so ".." is refused; in the next call it is part of
  // a single name.
  EXPECT_EQ(FindRelativeItem(folder, "../a/file").error(), bdNamErr);
  // A slash is an ordinary character in a Mac name and a colon is one on the host, so the two are
  // exchanged: "../café" is stored as "..:café" and stays in its folder.
  EXPECT_EQ(PBHCreateSync(ItemIn(folder, "../caf\x8E")), noErr);
  EXPECT_THAT(machine.List("a"), ElementsAre("..:café", "file"));
  EXPECT_THAT(Names(folder), ElementsAre("../caf\x8E", "file"));
}

TEST(Catalog, EveryHostNameHasAShortOneThatAnotherProcessUnderstands) {
  // The first two names differ only after the 31st character, so cutting them short would make
  // them equal. "looks#0123ABCD" already has the form of a shortened name and must still lead to
  // itself.
  const std::vector<std::string> names = {"A name of more than thirty-one characters 1.txt",
                                          "A name of more than thirty-one characters 2.txt",
                                          "日本",
                                          "中文",
                                          "not UTF-8 \xFF",
                                          "looks#0123ABCD",
                                          std::string(255, 'x')};
  TestMachine machine;
  for (const std::string& name : names) machine.Put("a/" + name, name);
  const FolderID folder = machine.Folder("a");

  // The child lists the folder, so that this process meets the short names before the long ones.
  const auto list = [&] {
    std::string lines;
    for (const std::string& name : Names(folder)) lines += name + '\n';
    machine.Put("names", lines);
    // Leaving by _exit runs no destructors, so the child does not clear away the machine that the
    // parent goes on using.
    _exit(0);
  };
  // The listing runs in a child process whose memory is lost when it ends, so the names come back
  // through a file.
  ASSERT_EXIT(list(), testing::ExitedWithCode(0), "");
  std::vector<std::string> found;
  std::istringstream lines(machine.Read("names"));
  for (std::string name; getline(lines, name);) {
    // Each file contains its own full name, so its contents tell which file a short name has led
    // to.
    found.emplace_back(AsText(ReadWholeFork(ItemIn(folder, name)).value_or({})));
  }
  EXPECT_THAT(found, testing::UnorderedElementsAreArray(names));
}

TEST(Catalog, ALongNameIsGivenByRenamingAndSurvivesAMove) {
  TestMachine machine({{"a/short", "data"}});
  const CFString name = u"A name of more than thirty-one characters/é.txt";
  const Result<FSSpec> renamed = UnicodeItemIn(machine.Folder("a"), name);
  // Only the short name is passed here, so the layer has to remember since UnicodeItemIn which
  // long name it stands for.
  ASSERT_EQ(PBHRenameSync(machine.Spec("a/short"), renamed->name), noErr);
  // 18 characters, the number sign, 8 hexadecimal digits and ".txt" make exactly 31.
  EXPECT_THAT(renamed->name.str(), testing::MatchesRegex("A name of more tha#[0-9A-F]{8}\\.txt"));
  ASSERT_EQ(PBCatMoveSync(*renamed, machine.Folder("b")), noErr);
  EXPECT_EQ(machine.Read("b/A name of more than thirty-one characters:é.txt"), "data");
  EXPECT_EQ(FSGetUnicodeName(ItemIn(machine.Folder("b"), renamed->name)).value_or({}), name);
}

TEST(Catalog, PathsAreWalkedByTheirColons) {
  TestMachine machine({{"a/b/file", ""}, {"Volumes/Disk/x/y", ""}});
  // A path with no colon, or with one in front, starts at the given folder, and each further colon
  // in front goes up one level: "::a:b" climbs from a to the root and comes down to a/b. A name
  // before the first colon is a volume, whatever its case.
  const std::pair<std::string_view, std::string_view> cases[] = {{"", "a"},
                                                                 {"b", "a/b"},
                                                                 {":b:file", "a/b/file"},
                                                                 {":b:", "a/b"},
                                                                 {"::a:b", "a/b"},
                                                                 {"disk:x:y", "Volumes/Disk/x/y"},
                                                                 {"Disk:", "Volumes/Disk"}};
  for (const auto& [path, item] : cases) {
    EXPECT_EQ(FSMakeFSSpec(machine.Folder("a"), path).value_or({}), machine.Spec(item)) << path;
  }
  // The error tells which part is missing: the last item, a folder on the way or the volume.
  EXPECT_EQ(FSMakeFSSpec(machine.Folder("a"), ":b:none").error(), fnfErr);
  EXPECT_EQ(FSMakeFSSpec(machine.Folder("a"), ":none:file").error(), dirNFErr);
  EXPECT_EQ(FSMakeFSSpec(machine.Folder("a"), "None:file").error(), nsvErr);
  // The second colon reaches the root and the third would go above it.
  EXPECT_FALSE(FSMakeFSSpec(machine.Folder("a"), ":::"));
  EXPECT_EQ(FSRefMakeHFSPath(machine.Spec("Volumes/Disk/x/y")).value_or(""), "Disk:x:y");
}

TEST(Catalog, NoHostPathLeadsOutOfTheRoot) {
  TestMachine machine({{"etc/passwd", ""}});
  // An absolute link starts again at the root of the machine, and surplus upward steps stop there,
  // so all three paths find the machine's own etc/passwd.
  machine.PutLink("absolute", "/etc");
  machine.PutLink("upward", "../../../../../../etc");
  machine.PutLink("ring", "ring");
  const auto resolve = [&](std::string_view path) { return FSPathMakeSpec(machine.Path(path).string()); };
  for (const char* path : {"absolute/passwd", "upward/passwd", "../../../etc/passwd"}) {
    EXPECT_EQ(resolve(path).value_or({}), machine.Spec("etc/passwd")) << path;
  }
  // A link to itself has to end in an error and not in an endless walk.
  EXPECT_EQ(resolve("ring/x").error(), dirNFErr);
  // This path lies outside the machine's root, so it belongs to no volume, whether or not the host
  // has such a file.
  EXPECT_EQ(FSPathMakeSpec("/etc/passwd").error(), nsvErr);
}

TEST(DirectoryIDs, FollowAFolderWhoeverMovesIt) {
  TestMachine machine;
  const FolderID inner = machine.Folder("a/inner");
  // The parent is moved and renamed at once, while the ID of the folder inside it is kept and must
  // still lead there.
  ASSERT_EQ(PBCatMoveSync(machine.Spec("a"), machine.Folder("b"), "c"), noErr);
  EXPECT_EQ(PathOf(inner), machine.Path("b/c/inner"));

  // This move bypasses the layer, which has to find out for itself.
  fs::rename(machine.Path("b/c/inner"), machine.Path("b/moved"));
  EXPECT_EQ(FSMakeFSSpec(inner).value_or({}), machine.Spec("b/moved"));

  // So many that the folder is no longer held open.
  for (int i = 0; i < 200; ++i) ListFolder(machine.Folder("many/" + std::to_string(i))).error();
  fs::rename(machine.Path("b/moved"), machine.Path("home/again"));
  // Another folder now stands at the old path, so going by a remembered path would give the wrong
  // one.
  machine.PutFolder("b/moved");
  EXPECT_EQ(PathOf(inner), machine.Path("home/again"));
}

TEST(DirectoryIDs, NameTheSameFolderInANewProcess) {
  TestMachine machine;
  const FolderID folder = machine.Folder("Volumes/Disk/a/b");
  // Once the volumes are forgotten, the number alone has to lead to the folder, as it would in a
  // new process.
  host::ForgetVolumes();
  EXPECT_EQ(PathOf(folder), machine.Path("Volumes/Disk/a/b"));
  // The neighbouring number names nothing and must give an error, not some nearby folder.
  EXPECT_EQ(ListFolder({folder.vRefNum, folder.dirID + 1}).error(), dirNFErr);
}

TEST(DirectoryIDs, OfADeletedFolderNeverNameALaterOne) {
  TestMachine machine;
  const FolderID deleted = machine.Folder("a");
  ASSERT_EQ(HDelete(machine.Spec("a")), noErr);
  EXPECT_NE(machine.Folder("a"), deleted);
  // The ID stays dead although a folder of the same name and place exists again.
  EXPECT_EQ(PBHCreateSync(ItemIn(deleted, "file")), dirNFErr);

  const FolderID removed = machine.Folder("b");
  ASSERT_THAT(Names(removed), IsEmpty());
  // This time the host removes the folder, so the layer is not told, and the host is free to give
  // c the identity that b had.
  machine.Remove("b");
  machine.PutFolder("c");
  // Any error will do here; what matters is that the file is not made in c.
  EXPECT_NE(PBHCreateSync(ItemIn(removed, "file")), noErr);
  EXPECT_THAT(machine.List("c"), IsEmpty());
}

TEST(SymbolicLinks, NoCallReachesTheTarget) {
  TestMachine machine({{"targets/file", "precious"}, {"targets/folder/x", ""}});
  const auto before = machine.Snapshot("targets");
  // The target is in turn a file, a folder and nothing at all, as a call that followed the link
  // would act differently on each.
  for (const std::string target : {"targets/file", "targets/folder", "targets/missing"}) {
    machine.PutLink("link", target);
    const FSSpec link = machine.Spec("link");
    EXPECT_EQ(machine.Info("link").finderInfo.fdType, kSymLinkFileType);
    // The data fork of a link is the path it holds, not the contents of its target.
    EXPECT_EQ(ReadWholeFork(link).value_or({}), ToBytes(target));
    EXPECT_EQ(FSpGetDirectoryID(link).error(), dirNFErr);
    EXPECT_EQ(PBHCreateSync(link), dupFNErr);
    EXPECT_EQ(ReplaceDataFork(link, AsBytes("new")), paramErr);
    // The results of these three calls are ignored on purpose: whatever they do to the link, the
    // snapshot at the end shows that the targets were spared.
    FSSetPermissions(link, {1, 1, 0777});
    PBSetCatInfoSync(link, {kTextFile, {}, 1, 3'000'000'000});
    HSetFLock(link);
    EXPECT_EQ(FSWrite(ScopedFork(*FSpOpenDF(link, fsWrPerm)), AsBytes("T")), noErr);
    // One byte was written over the start of the path, so "targets/file" has become
    // "Targets/file".
    EXPECT_EQ(fs::read_symlink(machine.Path("link")), "T" + target.substr(1));
    // Deleting removes the link alone and frees its name for the next round.
    EXPECT_EQ(HDelete(link), noErr);
  }
  EXPECT_EQ(machine.Snapshot("targets"), before);
}

TEST(SymbolicLinks, AreMadeByTypeAndCreatorBeforeOrAfterTheTargetIsWritten) {
  TestMachine machine({{"before", ""}, {"after", "there"}});
  // An empty file has no target yet, so it can become a link only once the path is written;
  // "after" already holds its path when it gets the type.
  ASSERT_EQ(PBSetCatInfoSync(machine.Spec("before"), {kLink}), noErr);
  ASSERT_EQ(FSWrite(ScopedFork(*FSpOpenDF(machine.Spec("before"), fsWrPerm)), AsBytes("here")), noErr);
  ASSERT_EQ(PBSetCatInfoSync(machine.Spec("after"), {kLink}), noErr);
  EXPECT_EQ(fs::read_symlink(machine.Path("before")), "here");
  EXPECT_EQ(fs::read_symlink(machine.Path("after")), "there");
}

TEST(Catalog, APipeIsNeverWaitedFor) {
  TestMachine machine({{"file", ""}});
  // Opening a pipe for reading normally waits for a writer, and none ever comes here, so a
  // careless open would hang the test. By the AppleDouble convention "._file" may hold the
  // resource fork of "file", so asking about that file could meet the second pipe.
  for (const char* name : {"pipe", "._file"}) ASSERT_EQ(mkfifo(machine.Path(name).c_str(), 0600), 0);
  EXPECT_FALSE(ReadWholeFork(machine.Spec("pipe")));
  EXPECT_EQ(machine.Info("file").rsrcLength, 0);
}
