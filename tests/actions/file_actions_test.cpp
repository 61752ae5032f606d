#include "action_test.h"
#include "platform/files/aliases.h"
#include "platform/files/host_faults.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using FileActions = ActionTest;

constexpr std::string_view kOtherDisk = "Volumes/Disk";

TEST_F(FileActions, OnlyTheFirstTargetIsActedOnUnlessAllAreGathered) {
  for (const char* path : {"work/a.tmp", "work/b.tmp", "work/c.tmp", "work/keep"}) machine.Put(path, "");
  HSetFLock(machine.Spec("work/a.tmp"));
  Archive archive = Archive().Delete(".tmp").MatchName(NameMode::kEndsWith);
  EXPECT_EQ(Run(archive), noErr);
  EXPECT_THAT(machine.List("work"), ElementsAre("b.tmp", "c.tmp", "keep"));
  EXPECT_EQ(Run(archive.Flag(ActionFlag::kGatherFirst)), noErr);
  EXPECT_THAT(machine.List("work"), ElementsAre("keep"));
  EXPECT_EQ(Run(archive), eofErr);
  EXPECT_EQ(Run(archive.Flag(ActionFlag::kReportFailure, false)), noErr);
}

TEST_F(FileActions, AGatheredTargetInsideAnEarlierOneDoesNotEndTheAction) {
  for (const char* path : {"work/a/Cache/Cache/x", "work/b/Cache/x"}) machine.Put(path, "");
  Archive archive = Archive().Delete("Cache").Target(TargetKind::kFolder);
  EXPECT_EQ(Run(archive.Flag(ActionFlag::kGatherFirst).Flag(ActionFlag::kNoCatalogSearch)), noErr);
  EXPECT_THAT(machine.List("work"), ElementsAre("a", "b"));
}

// A folder reached by climbing goes by the name of the last one climbed through.
TEST_F(FileActions, LevelsAreCountedFromAFilesOwnFolderAndFromAFoldersParent) {
  machine.Put("work/a/b/c/file", "");
  const struct {
    const char* name;
    TargetKind kind;
    int levels;
    const char* found;
    const char* foundName;
  } cases[] = {{"file", TargetKind::kFile, 1, "work/a/b/c", "c"},
               {"file", TargetKind::kFile, 3, "work/a", "b"},
               {"file", TargetKind::kFile, 0, "work/a/b", "c"},
               {"c", TargetKind::kFolder, 0, "work/a/b/c", "c"},
               {"c", TargetKind::kFolder, 1, "work/a/b", "c"}};
  for (const auto& c : cases) {
    EXPECT_EQ(Run(Archive()
                      .Find(c.name, "V")
                      .Target(c.kind)
                      .LevelsUp(c.levels)
                      .Flag(ActionFlag::kNoCatalogSearch)
                      .Flag(ActionFlag::kPosixPath)),
              noErr);
    EXPECT_EQ(V(), machine.Path(c.found)) << c.name << c.levels;
    EXPECT_EQ(gfFiles[0].secondName.str(), c.foundName) << c.name << c.levels;
  }
}

TEST_F(FileActions, DeletingSparesWhatWasNotMeant) {
  machine.Put("work/full/file", "x");
  machine.PutFolder("work/empty");
  machine.PutLink("work/link", "full");
  const auto folder = [](std::string_view name) {
    return Archive().Delete(name).Target(TargetKind::kFolder);
  };
  EXPECT_EQ(Run(folder("full").Flag(ActionFlag::kFolderMustBeEmpty)), noErr);
  EXPECT_EQ(Run(folder("empty").Flag(ActionFlag::kFolderMustBeEmpty)), noErr);
  for (const char* name : {"", ".", "..", "link", ":full"}) EXPECT_EQ(Run(folder(name)), eofErr) << name;
  EXPECT_EQ(Run(Archive().Move("", MoveCode::kTrash).Target(TargetKind::kFolder)), eofErr);
  EXPECT_EQ(Run(Archive().Delete("link")), noErr);
  EXPECT_THAT(machine.List("work"), ElementsAre("full", "full/file"));
}

TEST_F(FileActions, AVolumesRootAndTheDesktopAreProtected) {
  machine.Put("Volumes/Disk/file", "x");
  machine.PutFolder("home/user/Desktop");
  for (Archive archive : {Archive().Move("file", MoveCode::kFirstVolumeRoot), Archive().Rename("file", "new"),
                          Archive().Copy("file", MoveCode::kFirstVolumeRoot), Archive().Delete("file")}) {
    EXPECT_EQ(Run(archive.LevelsUp(1), kOtherDisk), kProtectedFolder);
  }
  EXPECT_EQ(machine.Read("Volumes/Disk/file"), "x");
  EXPECT_EQ(Run(Archive().Rename("Desktop", "new").Target(TargetKind::kFolder), "home/user"),
            kProtectedFolder);
}

TEST_F(FileActions, ANewNameCannotLeadOutOfItsFolder) {
  machine.Put("work/file", "x");
  const auto before = machine.Snapshot();
  for (const std::string_view name :
       std::initializer_list<std::string_view>{"..", ".", "::out", "._file", {"a\0b", 3}}) {
    EXPECT_EQ(Run(Archive().Rename("file", name)), bdNamErr) << name;
    EXPECT_EQ(Run(Archive().Copy("file", MoveCode::kCurrentFolder, name)), bdNamErr) << name;
    EXPECT_EQ(Run(Archive().MakeAlias("file", MoveCode::kCurrentFolder, name)), bdNamErr) << name;
  }
  EXPECT_EQ(machine.Snapshot(), before);
  EXPECT_EQ(Run(Archive().Rename("file", "a/../../b")), noErr);
  EXPECT_THAT(machine.List("work"), ElementsAre("a:..:..:b"));
}

TEST_F(FileActions, TheReplaceRuleComparesTheArrivingItemWithTheOneInItsWay) {
  const std::pair<Archive, const char*> actions[] = {
      {Archive().Rename("file", "other"), "work/other"},
      {Archive().Copy("file", MoveCode::kCurrentFolder, "other"), "work/other"},
      {Archive().Move("file", MoveCode::kOwnVolumeRoot), "file"}};
  for (auto [archive, place] : actions) {
    for (const bool newer : {false, true}) {
      machine.Put("work/file", "arriving");
      machine.Put(place, "existing");
      SetDate("work/file", kArchiveDate + (newer ? 2000 : 500));
      SetDate(place, kArchiveDate + 1000);
      EXPECT_EQ(Run(archive.Replace(ReplaceRule::kIfNewer)), noErr);
      EXPECT_EQ(machine.Read(place), newer ? "arriving" : "existing") << place;
      EXPECT_EQ(gfFiles[0].flags.Has(ItemFlag::kSucceeded), newer);
      EXPECT_TRUE(newer || machine.Exists("work/file"));
    }
  }
}

TEST_F(FileActions, AnItemInTheWayIsKeptWhenItsReplacementDoesNotArrive) {
  for (const Archive& archive :
       {Archive().Rename("file", "other"), Archive().Copy("file", MoveCode::kCurrentFolder, "other"),
        Archive().MakeAlias("file", MoveCode::kCurrentFolder, "other")}) {
    for (int call = 1, calls = 0; call <= calls + 1; ++call) {
      machine.Remove("work/other");
      machine.Put("work/file", "arriving");
      machine.Put("work/other", "existing");
      Load(archive);
      const FolderID work = machine.Folder("work");
      host::FailFileCall(call);
      const OSErr err = HandleSpecialFile(gfFiles[0], 0, work, ActionMode::kAct).error;
      calls = std::max(calls, host::FileCallCount());
      host::FailFileCall(0);
      CommitRun();  // as when the action does not report its failure
      DeleteMovedFiles();
      EXPECT_TRUE(err == noErr || machine.Read("work/other") == "existing") << call;
    }
  }
}

TEST_F(FileActions, NothingIsMovedOrCopiedOntoItselfOrOntoTheFolderThatHoldsIt) {
  machine.Put("work/file", "x");
  machine.Put("work/work", "namesake");
  machine.Put("work/folder/inner", "x");
  const auto before = machine.Snapshot();
  EXPECT_EQ(Run(Archive().Move("file", MoveCode::kCurrentFolder)), paramErr);
  EXPECT_EQ(Run(Archive().Move("folder", MoveCode::kCurrentFolder).Target(TargetKind::kFolder)), paramErr);
  EXPECT_EQ(Run(Archive().Move("file", MoveCode::kCurrentFolder).LevelsUp(1)), paramErr);
  EXPECT_EQ(Run(Archive().Move("work", MoveCode::kOwnVolumeRoot)), dupFNErr);
  EXPECT_EQ(Run(Archive().Move("file", MoveCode{7})), fnfErr);
  EXPECT_EQ(Run(Archive().Copy("file", MoveCode::kCurrentFolder)), noErr);
  EXPECT_EQ(Run(Archive().Copy("file", MoveCode::kCurrentFolder).LevelsUp(1)), badMovErr);
  EXPECT_EQ(Run(Archive().MakeAlias("file", MoveCode::kCurrentFolder, "^0")), dupFNErr);
  EXPECT_EQ(machine.Snapshot(), before);
}

TEST_F(FileActions, AMoveBetweenVolumesLeavesWhatTheRuleDidNotLetIn) {
  const std::string longName = "a name of more than thirty-one characters";
  machine.Put("Volumes/Disk/App/in/" + longName, "mine");
  machine.Put("Volumes/Disk/App/sub/free", "mine");
  machine.Put("App/in/" + longName, "theirs");
  Archive move = Archive().Move("App", MoveCode::kFirstVolumeRoot).Target(TargetKind::kFolder);
  EXPECT_EQ(Run(move.Replace(ReplaceRule::kNever), kOtherDisk), noErr);
  EXPECT_THAT(Files("App"), ElementsAre("in/" + longName + "=theirs", "sub/free=mine"));
  EXPECT_THAT(machine.List("Volumes/Disk/App"), ElementsAre("in", "in/" + longName));

  EXPECT_EQ(Run(move.Replace(ReplaceRule::kAlways), kOtherDisk), noErr);
  EXPECT_THAT(Files("App"), ElementsAre("in/" + longName + "=mine", "sub/free=mine"));
  EXPECT_FALSE(machine.Exists("Volumes/Disk/App"));
}

TEST_F(FileActions, AMoveBetweenVolumesLosesNothingWhicheverCallFails) {
  for (int call = 1, calls = 0; call <= calls + 1; ++call) {
    machine.Remove("App");
    machine.Put("Volumes/Disk/App/sub/file", "precious");
    Load(Archive().Move("App", MoveCode::kFirstVolumeRoot).Target(TargetKind::kFolder));
    const FolderID disk = machine.Folder(kOtherDisk);
    host::FailFileCall(call);
    HandleSpecialFile(gfFiles[0], 0, disk, ActionMode::kAct);
    calls = std::max(calls, host::FileCallCount());
    host::FailFileCall(0);
    DeleteInstalledFiles();
    EXPECT_THAT((std::vector{machine.Read("App/sub/file"), machine.Read("Volumes/Disk/App/sub/file")}),
                testing::Contains("precious"))
        << call;
  }
}

TEST_F(FileActions, AFindStoresItsPathWholeOrFails) {
  machine.Put("Volumes/Disk/App/file", "");
  EXPECT_EQ(Run(Archive().Find("file", "V"), "Volumes/Disk/App"), noErr);
  EXPECT_EQ(V(), "Disk:App:file");
  EXPECT_EQ(Run(Archive().Find("App", "V").Target(TargetKind::kFolder), kOtherDisk), noErr);
  EXPECT_EQ(V(), "Disk:App:");
  EXPECT_EQ(Run(Archive().Find("App", "V").Target(TargetKind::kFolder).LevelsUp(1), kOtherDisk), noErr);
  EXPECT_EQ(V(), "Disk:");

  std::string deep = "work";
  while (deep.size() < 256) deep += "/a folder on the way";
  machine.Put(deep + "/file", "");
  for (const bool posix : {false, true}) {
    EXPECT_EQ(Run(Archive().Find("file", "V").Flag(ActionFlag::kPosixPath, posix), deep), bdNamErr);
    // The variable is left alone, but what was found is still recorded for the entries linked to the find.
    EXPECT_EQ(gfFiles[0].installedFolder(), machine.Folder(deep)) << posix;
    EXPECT_EQ(gfFiles[0].secondName.str(), "file") << posix;
  }
  EXPECT_EQ(V(), "Disk:");
  EXPECT_EQ(Run(Archive().DockItem("file", true), deep), noErr);
  EXPECT_EQ(Run(Archive().LoginItem("file", true), deep), -3);
}

TEST_F(FileActions, ALaterActionTakesWhatAFindHasFound) {
  machine.Put("work/deep/Tool 1.0", "x");
  const auto rename = [](std::string_view sought) {
    return Archive()
        .Find(sought)
        .MatchName(NameMode::kStartsWith)
        .Flag(ActionFlag::kNoCatalogSearch)
        .ID(1)
        .Rename("", "Old")
        .TargetOf(1);
  };
  EXPECT_EQ(Run(rename("Nothing")), fnfErr);
  EXPECT_EQ(Run(rename("Tool")), noErr);
  EXPECT_THAT(Files("work"), ElementsAre("deep/Old=x"));
}

constexpr ResID kToldScript = 128;

class ActionCode : public ActionTest {
 protected:
  ActionCode()
      : ActionTest(Bundle().Resource(kShellScriptCode, kToldScript, ": >\"$QUENNELBRY_ROOT/told\"")) {}
};

// The code that runs with the operation hears only of a folder that is still there.
TEST_F(ActionCode, HearsOfAFolderTargetOnlyWhileItIsThere) {
  machine.PutFolder("work/App");
  const auto renameFound = [](bool deletedFirst) {
    Archive archive;
    archive.Code("Told", kShellScriptCode, kToldScript).Find("App").Target(TargetKind::kFolder).ID(1);
    if (deletedFirst) archive.Delete("App").Target(TargetKind::kFolder);
    return archive.Rename("", "Old").TargetOf(1).CodeDuring({0});
  };
  EXPECT_EQ(Run(renameFound(true)), dirNFErr);
  EXPECT_FALSE(machine.Exists("told"));
  machine.PutFolder("work/App");
  EXPECT_EQ(Run(renameFound(false)), noErr);
  EXPECT_TRUE(machine.Exists("told"));
  EXPECT_THAT(machine.List("work"), ElementsAre("Old"));
}

TEST_F(FileActions, TheItemOfAnAliasActionIsNotTheFolderThatHoldsTheAlias) {
  machine.PutFolder("work/App");
  machine.Put("work/theirs", "");
  Archive archive;
  archive.MakeAlias("App", MoveCode::kCurrentFolder).Target(TargetKind::kFolder).ID(1);
  Run(archive.Delete("").TargetOf(1));
  EXPECT_TRUE(machine.Exists("work/theirs"));
}

TEST_F(FileActions, AnAliasResolvesAndLooksLikeItsTarget) {
  machine.Put("work/Tool", "");
  SetType("work/Tool", "APPL"_os, "ours"_os, kHasCustomIcon);
  ResourceMap icons;
  icons.Add({.type = "ICN#"_os, .id = -16455, .data = ToBytes("icon")});
  ASSERT_EQ(WriteResourceFork(machine.Spec("work/Tool"), icons), noErr);
  PropertyList info;
  info.Set("CFBundlePackageType", std::string("APPL")).Set("CFBundleSignature", std::string("bndl"));
  machine.Put("work/Big.app/Contents/Info.plist", AsText(CFPropertyListCreateXMLData(info)));
  machine.PutFolder("work/Café menus of the last seven summers");
  machine.PutFolder("work/Ant 🐜🐜🐜🐜🐜🐜🐜🐜🐜🐜🐜🐜🐜🐜");

  const struct {
    const char *target, *pattern, *alias;
    TargetKind kind;
    OSType type, creator;
  } cases[] = {{"Tool", "", "Tool alias", TargetKind::kFile, "adrp"_os, "ours"_os},
               {"Big.app", "Start", "Start", TargetKind::kFolder, "fapa"_os, "bndl"_os},
               // Cut to 31 bytes of UTF-8, which is what a name on disk is.
               {"Café menus of the last seven summers", "→ ^0", "→ Café menus of the last sev",
                TargetKind::kFolder, "fdrp"_os, "MACS"_os},
               // The cut would fall inside the seventh ant.
               {"Ant 🐜🐜🐜🐜🐜🐜🐜🐜🐜🐜🐜🐜🐜🐜", "^0", "Ant 🐜🐜🐜🐜🐜🐜", TargetKind::kFolder, "fdrp"_os, "MACS"_os}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.target);
    ASSERT_EQ(Run(Archive()
                      .MakeAlias(std::string(c.target, 3), MoveCode::kGivenVolumeRoot, c.pattern)
                      .MatchName(NameMode::kStartsWith)
                      .Target(c.kind)),
              noErr);
    const CatInfo alias = machine.Info(c.alias);
    EXPECT_EQ(ResolveAliasFile(alias.spec).value_or({}), machine.Spec(std::string("work/") + c.target));
    EXPECT_EQ(alias.finderInfo.fdType, c.type);
    EXPECT_EQ(alias.finderInfo.fdCreator, c.creator);
    EXPECT_EQ(alias.finderInfo.fdFlags, kIsAlias | kHasCustomIcon);
    EXPECT_EQ(alias.permissions.mode & kModePermissionBits, 0775);
    const ResourceMap resources = ReadResourceFork(alias.spec).value_or({});
    EXPECT_TRUE(resources.Find(c.kind == TargetKind::kFile ? "ICN#"_os : "icns"_os, -16455));
  }
}

TEST_F(FileActions, ThePermissionsTestTriesTheFolderAndLeavesNothing) {
  machine.PutFolder("Volumes/Disk");
  machine.LockVolume("Disk");
  EXPECT_EQ(Run(Archive().TestPermissions("").AnyName()), noErr);
  EXPECT_THAT(machine.List("work"), IsEmpty());
  EXPECT_EQ(Run(Archive().TestPermissions("").AnyName(), kOtherDisk), vLckdErr);
}

}  // namespace
