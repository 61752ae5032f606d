/*
 * Tests how an action finds its targets: by name, type, date and version, in which folders and
 * volumes, and what happens when the user stops it. Gather loads an archive, lets
 * HandleSpecialFile collect the targets into gFileList and turns them into paths; FirstMatch uses
 * the same function in its other mode, and the inherited Run carries out the whole action. Loaded
 * entries, install settings and stop flags are globals, so a test sets them before it searches.
 * The tests of EitherSearch run twice, once for each search method, and expect the same results.
 */
#include <unistd.h>

#include "action_test.h"
#include "actions/update_locations.h"
#include "install/stop_polling.h"
#include "platform/core/clock.h"
#include "platform/files/folders.h"
#include "platform/files/names.h"
#include "shell/event_suite.h"

namespace {

using testing::ElementsAre;
using testing::IsEmpty;
using Names = std::vector<std::string>;

enum class Method { kCatalog, kIndexed };

class Search : public ActionTest {
 protected:
  // The paths of all the targets, from `base` on.
  Names Gather(Archive find, const std::string& base = "work/") {
    Names paths;
    OnProgramsThread([&] {  // as in Run
      Load(find.Flag(ActionFlag::kGatherFirst));
      // The list outlives a search, so places found by an earlier Gather in the same test would
      // still be in it.
      ClearUpdateLocList();
      HandleSpecialFile(gfFiles[0], 0, machine.Folder("work"), ActionMode::kGather);
      for (FSSpec target : gFileList) {
        // With its name cleared, the spec stands for the folder itself, so a bundle comes out as
        // "Tool.app". The loop works on a copy, and the gathered list stays as it is.
        if (HasFolderFormTarget(gfFiles[0])) target.name.clear();
        // Cuts off the path of the base: "work/in/x" becomes "in/x" with the default base and
        // stays whole with an empty one.
        paths.push_back(FSRefMakePath(target).value_or("?").substr(machine.Path(base).string().size()));
      }
    });
    return paths;
  }

  // Looks for the one entry of the archive in the folder, as in Run.
  ActionResult FirstMatch(const Archive& find, FolderID folder) {
    ActionResult result;
    OnProgramsThread([&] {
      Load(find);
      result = HandleSpecialFile(gfFiles[0], kNotInCatalog, folder, ActionMode::kFirstMatch);
    });
    return result;
  }

  // Creates an empty file whose resource fork holds a single 'vers' resource with ID 1, just the
  // four bytes of the version number. The file must exist before its fork can be written.
  void SetVersion(std::string_view path, uint32_t version) {
    machine.Put(path, "");
    ResourceMap resources;
    resources.Add({.type = "vers"_os, .id = 1, .data = ByteWriter().U32(version).bytes()});
    ASSERT_EQ(WriteResourceFork(machine.Spec(path), resources), noErr);
  }
};

// Hides the Gather of Search with one that picks the method under test. The indexed search is
// chosen by forbidding the catalog search; for kCatalog the flag is passed as false.
class EitherSearch : public Search, public testing::WithParamInterface<Method> {
 protected:
  Names Gather(Archive find) {
    return Search::Gather(find.Flag(ActionFlag::kNoCatalogSearch, GetParam() == Method::kIndexed));
  }
};
INSTANTIATE_TEST_SUITE_P(Method, EitherSearch, testing::Values(Method::kCatalog, Method::kIndexed));

TEST_P(EitherSearch, NamesIgnoreCaseButNotAccentsAndAreTestedWhole) {
  // The words "read me" lie beyond the 31st byte, so the searches for READ and for the ending find
  // this file only if the name is not cut short.
  const std::string longName = "z is a name of more than thirty-one bytes, read me";
  for (const std::string& name : Names{"Read me.TXT", "Résumé", "txt", longName})
    machine.Put("work/" + name, "");
  const struct {
    NameMode mode;
    const char* name;
    Names found;
  } cases[] = {{NameMode::kContains, "READ", {"Read me.TXT", longName}},
               {NameMode::kStartsWith, "read", {"Read me.TXT"}},
               {NameMode::kEndsWith, ".txt", {"Read me.TXT"}},
               {NameMode::kEndsWith, "bytes, read me", {longName}},
               {NameMode::kIs, "TXT", {"txt"}},
               {NameMode::kIs, "résumé", {"Résumé"}},
               {NameMode::kIs, "resume", {}},
               {NameMode::kIsNot, "TXT", {"Read me.TXT", "Résumé", longName}}};
  for (const auto& c : cases) {
    EXPECT_THAT(Gather(Archive().Find("").Named(c.name).MatchName(c.mode)),
                testing::UnorderedElementsAreArray(c.found))
        << c.name;
  }
}

TEST_P(EitherSearch, NamesThatMacRomanCannotSpellAreToldApart) {
  for (const char* path : {"work/設定.txt", "work/写真.txt", "work/??.txt"}) machine.Put(path, "");
  const auto named = [](NameMode mode, const char* name) {
    return Archive().Find("").Named(name).MatchName(mode);
  };
  EXPECT_THAT(Gather(named(NameMode::kIs, "設定.TXT")), ElementsAre("設定.txt"));
  // The question mark is an ordinary character here, neither a wildcard nor a substitute.
  EXPECT_THAT(Gather(named(NameMode::kContains, "?")), ElementsAre("??.txt"));
  EXPECT_THAT(Gather(named(NameMode::kIsNot, "設定.txt")),
              testing::UnorderedElementsAre("写真.txt", "??.txt"));
}

TEST_P(EitherSearch, TypesAndCreators) {
  for (const char* name : {"work/a", "work/b", "work/c"}) machine.Put(name, "");
  SetType("work/a", "TEXT"_os, "ours"_os);
  SetType("work/b", "TEXT"_os, "thrs"_os);
  // The builder's methods change the archive they are called on, so each case below starts from a
  // copy.
  const Archive any = Archive().Find("").AnyName();
  EXPECT_THAT(Gather(Archive(any).MatchType("TEXT"_os)), ElementsAre("a", "b"));
  // No type was set for c, and that counts as a type other than TEXT.
  EXPECT_THAT(Gather(Archive(any).MatchType("TEXT"_os, CodeMode::kIsNot)), ElementsAre("c"));
  EXPECT_THAT(Gather(Archive(any).MatchCreator("ours"_os)), ElementsAre("a"));
  // Both conditions must hold: a fails by its creator and c by its type.
  EXPECT_THAT(Gather(Archive(any).MatchType("TEXT"_os).MatchCreator("ours"_os, CodeMode::kIsNot)),
              ElementsAre("b"));
}

TEST_P(EitherSearch, DatesGoByWholeDaysAsInALookUpByName) {
  // The times lie on both sides of midnight. Measured against noon of the 10th, b is twelve hours
  // early and c almost twelve hours late, yet both count as equal; a, one second before b, is
  // less.
  const std::map<std::string, DateTimeRec> files = {{"a", {2004, 3, 9, 23, 59, 59}},
                                                    {"b", {2004, 3, 10, 0, 0, 0}},
                                                    {"c", {2004, 3, 10, 23, 59, 59}},
                                                    {"d", {2004, 3, 11, 0, 0, 0}}};
  for (const auto& [name, date] : files) {
    machine.Put("work/" + name, "");
    SetDate("work/" + name, DateToSeconds(date));
  }
  const MacDate noon = DateToSeconds({2004, 3, 10, 12, 0, 0});
  const std::map<Comparison, Names> cases = {{Comparison::kEqual, {"b", "c"}},
                                             {Comparison::kLess, {"a"}},
                                             {Comparison::kLessOrEqual, {"a", "b", "c"}},
                                             {Comparison::kGreater, {"d"}},
                                             {Comparison::kGreaterOrEqual, {"b", "c", "d"}},
                                             {Comparison::kNotEqual, {"a", "d"}}};
  for (const auto& [comparison, found] : cases) {
    SCOPED_TRACE(int(comparison));
    EXPECT_EQ(Gather(Archive().Find("").AnyName().MatchModificationDate(comparison, noon)), found);
    EXPECT_EQ(Gather(Archive().Find("").AnyName().MatchCreationDate(comparison, noon)), found);
    // The same comparisons once more, with each file looked up by its own name. That takes another
    // path than a search, and must agree with it.
    Names lookedUp;
    for (const auto& [name, date] : files) {
      if (Run(Archive().Find(name).MatchModificationDate(comparison, noon)) == noErr)
        lookedUp.push_back(name);
    }
    EXPECT_EQ(lookedUp, found);
  }
}

// The range runs from after the 10th to the 12th, and the file is dated 8:00 on the 12th. It is
// left out when the end is exclusive and found when it is inclusive.
TEST_F(Search, ADateRangeEndsBeforeOrAfterItsLastDay) {
  machine.Put("work/a", "");
  SetDate("work/a", DateToSeconds({2004, 3, 12, 8, 0, 0}));
  for (const bool inclusive : {false, true}) {
    Archive find;
    find.Find("a")
        .MatchModificationDate(Comparison::kGreater, DateToSeconds({2004, 3, 10}))
        .With([&](FileItemRec& entry) {
          entry.criteriaFlags.Set(Criterion::kModificationRange);
          entry.criteriaFlags.Set(Criterion::kModificationInclusive, inclusive);
          // For a range, this field of the entry holds the later date.
          entry.dataForkOffset = DateToSeconds({2004, 3, 12});
        });
    // The flag serves as the expected count: 0 when false, 1 when true. Gather takes the archive
    // by value, so the flag it adds does not reach the Run below.
    EXPECT_EQ(Gather(find).size(), inclusive);
    EXPECT_EQ(Run(find), inclusive ? noErr : eofErr);
  }
}

// As plain numbers 0x01008005 is above 0x01008000, but the last byte counts builds that precede
// the final version, and zero there means the final one. So build is less than final.
TEST_F(Search, AFinalVersionIsAboveItsBuildsAndAFileWithoutOneNeverMatches) {
  SetVersion("work/build", 0x01008005);
  SetVersion("work/final", 0x01008000);
  SetVersion("work/next", 0x02008000);
  SetVersion("work/zero", 0);  // a version all the same
  // Without a version resource the file is left out of every comparison, even of kNotEqual.
  machine.Put("work/none", "");
  const auto version = [](Comparison comparison, uint32_t number) {
    return Archive().Find("").AnyName().MatchVersion(comparison, number);
  };
  EXPECT_THAT(Gather(version(Comparison::kLess, 0x01008000)), ElementsAre("build", "zero"));
  EXPECT_THAT(Gather(version(Comparison::kNotEqual, 0x01008000)), ElementsAre("build", "next", "zero"));
  // The range lies above 0x01008005 and below 0x02008000, which rsrcLength holds. The build equals
  // the lower end and next the upper one, so final alone is inside.
  EXPECT_THAT(Gather(version(Comparison::kGreater, 0x01008005).With([](FileItemRec& entry) {
                entry.criteriaFlags.Set(Criterion::kVersionRange);
                entry.rsrcLength = 0x02008000;
              })),
              ElementsAre("final"));
}

TEST_F(Search, ABundleIsFoundThroughAFileAtMostFourLevelsInsideIt) {
  PropertyList info;
  info.Set("CFBundleShortVersionString", std::string("2.1"));
  machine.Put("work/Tool.app/Contents/Info.plist", AsText(CFPropertyListCreateXMLData(info)));
  // Contents, Resources, a and b are four levels, which is still within reach; c makes a fifth, so
  // the bundle is not found through far.
  machine.Put("work/Tool.app/Contents/Resources/a/b/near", "");
  machine.Put("work/Tool.app/Contents/Resources/a/b/c/far", "");
  const auto through = [](std::string_view file) {
    return Archive().Find(file).Target(TargetKind::kBundle).SearchIn(SearchLocation::kFirstVolume);
  };
  // The file near only leads to the bundle. The version comes from the bundle's Info.plist, where
  // "2.1" is read as 0x02108000.
  EXPECT_THAT(Gather(through("near").MatchVersion(Comparison::kEqual, 0x02108000)), ElementsAre("Tool.app"));
  EXPECT_THAT(Gather(through("near").MatchVersion(Comparison::kGreater, 0x02108000)), IsEmpty());
  EXPECT_THAT(Gather(through("far")), IsEmpty());
}

TEST_F(Search, HowFarItReachesDependsOnTheLocationAndTheMethod) {
  for (const char* path : {"other/x", "work/x", "work/in/x", "Volumes/Open/x", "Volumes/Read only/x"})
    machine.Put(path, "");
  // If links were followed, other/x would turn up a second time under work/link.
  machine.PutLink("work/link", machine.Path("other").string());
  machine.LockVolume("Read only");
  const Archive find = Archive().Find("x");
  // Without a location or a flag the search looks in the folder itself and no deeper. Forbidding
  // the catalog search makes it go into the subfolders, and kInstallFolder also brings in other/x
  // from outside work.
  EXPECT_THAT(Gather(find, ""), ElementsAre("work/x"));
  EXPECT_THAT(Gather(Archive(find).Flag(ActionFlag::kNoCatalogSearch), ""),
              ElementsAre("work/in/x", "work/x"));
  EXPECT_THAT(Gather(Archive(find).SearchIn(SearchLocation::kInstallFolder), ""),
              ElementsAre("other/x", "work/in/x", "work/x"));
  EXPECT_THAT(Gather(Archive(find).SearchIn(SearchLocation::kAllVolumes), ""),
              ElementsAre("other/x", "work/in/x", "work/x", "Volumes/Open/x"));
  EXPECT_THAT(
      Gather(Archive(find).SearchIn(SearchLocation::kAllVolumes).Flag(ActionFlag::kSearchLockedVolumes), ""),
      testing::Contains("Volumes/Read only/x"));

  // Starting on a locked volume is an error, whereas a search of all volumes simply passes over
  // it.
  EXPECT_EQ(Run(Archive(find).SearchIn(SearchLocation::kInstallFolder), "Volumes/Read only"), vLckdErr);
  EXPECT_EQ(Run(Archive(find).SearchIn(SearchLocation{2})), fnfErr);
}

TEST_F(Search, TheTrashAliasesAndInvisibleItemsAreLeftOut) {
  for (const char* path : {"work/.hidden/x", "work/alias/x", "work/old/x", "work/x"}) machine.Put(path, "");
  SetType("work/alias/x", "TEXT"_os, "ttxt"_os, kIsAlias);
  // The folder goes to the Trash before the search, so its x still exists but must not be found.
  ASSERT_EQ(Run(Archive().Move("old", MoveCode::kTrash).Target(TargetKind::kFolder)), noErr);

  const Archive find = Archive().Find("x").SearchIn(SearchLocation::kFirstVolume);
  EXPECT_THAT(Gather(find, ""), ElementsAre("work/.hidden/x", "work/x"));
  // From here on .hidden/x is left out, and the flag on the entry lets the alias in, so the two
  // results differ in both items.
  gInstallType.optionBits.Set(OptionBit::kSearchSkipsInvisibles);
  EXPECT_THAT(Gather(Archive(find).Flag(ActionFlag::kIncludeAliases), ""),
              ElementsAre("work/alias/x", "work/x"));
}

TEST_F(Search, PassesOverAFolderThatItMayNotRead) {
  for (const char* path : {"work/closed/x", "work/open/x"}) machine.Put(path, "");
  FSSetMode(machine.Spec("work/closed"), 0);
  const uid_t self = geteuid();
  // Root may read a folder whatever its mode, so when the tests run as root the search is made as
  // another user.
  ASSERT_EQ(seteuid(self == 0 ? 1234 : self), 0);
  EXPECT_THAT(Gather(Archive().Find("x").Flag(ActionFlag::kNoCatalogSearch)), ElementsAre("open/x"));
  EXPECT_THAT(Gather(Archive().Find("x").SearchIn(SearchLocation::kInstallFolder)), ElementsAre("open/x"));
  // The user ID belongs to the whole process and would otherwise stay changed for the tests that
  // follow.
  ASSERT_EQ(seteuid(self), 0);
}

TEST_P(EitherSearch, EndsWhenTheUserHasStopped) {
  machine.Put("work/x", "");
  // The stop is already set when the search begins, so the file that matches is not deleted.
  gAbortErr = kUserStopped;
  EXPECT_EQ(Run(Archive()
                    .Delete("x")
                    .MatchName(NameMode::kContains)
                    .Flag(ActionFlag::kNoCatalogSearch, GetParam() == Method::kIndexed)),
            kUserStopped);
  EXPECT_TRUE(machine.Exists("work/x"));
}

// The stop comes while the catalog search is under way, together with the match that it returns.
TEST_F(Search, AMatchThatCameWithAStopIsStillActedOn) {
  machine.Put("work/x", "");
  gReceivedAbortEvent = true;
  gNextTime = 0;
  const OSErr err = Run(Archive().Delete("x").MatchName(NameMode::kContains));
  // Cleared before the checks, so the stop does not reach later tests.
  gReceivedAbortEvent = false;
  EXPECT_EQ(err, kUserStopped);
  EXPECT_FALSE(machine.Exists("work/x"));
}

// There are three copies to find. An install ends at the first match, an update goes on to the
// second and no further, and in both cases the entry keeps the folder of the first, a.
TEST_F(Search, AnUpdateLooksForASecondInstallationButKeepsTheFirst) {
  for (const char* path : {"a/Tool", "b/Tool", "c/Tool"}) machine.Put(path, "");
  for (const InstallKind kind : {InstallKind::kInstall, InstallKind::kUpdate}) {
    gInstallType.installKind = kind;
    const ActionResult result =
        FirstMatch(Archive().Find("Tool").SearchIn(SearchLocation::kFirstVolume), machine.Folder());
    EXPECT_EQ(result.matchCount, kind == InstallKind::kUpdate ? 2 : 1);
    EXPECT_EQ(gfFiles[0].installedFolder(), machine.Folder("a"));
  }
}

// A name looked up in one folder has no second match to go on to: the run ends with what its target gave.
TEST_F(Search, ALookUpByNameEndsWithWhatItsOneTargetGave) {
  // Starts with 4 bytes and gains 20 in each round, so the loop ends at 264, past the 255 bytes
  // that a Pascal string can hold.
  std::string deep = "work";
  while (deep.size() < 256) deep += "/a folder on the way";
  machine.Put(deep + "/Tool", "");
  for (const InstallKind kind : {InstallKind::kInstall, InstallKind::kUpdate}) {
    gInstallType.installKind = kind;
    const ActionResult result = FirstMatch(Archive().Find("Tool", "V"), machine.Folder(deep));
    EXPECT_EQ(result.error, bdNamErr) << int(kind);  // the path is too long for the variable
    // Even an update counts a single match here, and the error of that match is returned instead
    // of being lost in a further search.
    EXPECT_EQ(result.matchCount, 1);
  }
}

TEST(UpdateLocations, HoldEachPlaceOnce) {
  ClearUpdateLocList();  // as the engine does before each use: an earlier test's search leaves what it found
  // The third place has the same folder ID and name as the first but is on another volume, so it
  // counts as a different folder.
  const FSSpec a = ItemIn({-1, 20}, "A"), b = ItemIn({-1, 20}, "B"), elsewhere = ItemIn({-2, 20}, "A");
  // Compared by folder alone, b is the same place as a and is not added: a gets index 0 and
  // elsewhere index 1.
  for (const FSSpec& place : {a, b, elsewhere}) AddToUpdateLocList(place, SpecMatch::kFolder);
  EXPECT_EQ(GetFileIndex(b, SpecMatch::kFolderAndName), -1);
  // With names compared too, a is already at index 0 and b is new, so b is added at index 2. By
  // folder alone b is still found at 0, where a stands.
  for (const FSSpec& place : {a, b}) AddToUpdateLocList(place, SpecMatch::kFolderAndName);
  EXPECT_EQ(GetFileIndex(b, SpecMatch::kFolderAndName), 2);
  EXPECT_EQ(GetFileIndex(b, SpecMatch::kFolder), 0);
}

}  // namespace
