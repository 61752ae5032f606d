/*
 * Builds small archives entry by entry, installs them on a TestMachine and reads back forks,
 * names, dates, modes and messages. An Archive describes the entries, and a Bundle adds the
 * variables, locations and settings around them. machine.Install runs the result with nobody there
 * to answer, so tests with questions write the bundle and click through it with a UserDriver.
 * Merges and copies of shadows name their target or source by its ID. Where a run must change
 * nothing, snapshots from before and after are compared. The last test calls Copy1File itself and
 * sets up the globals that it needs.
 */
#include <unistd.h>

#include "archive/catalog.h"
#include "common/results.h"
#include "install/plain_copy.h"
#include "install/segments.h"
#include "install/shadow_files.h"
#include "install/support.h"
#include "platform/files/folders.h"
#include "platform/files/host_folders.h"
#include "platform/system/users.h"
#include "screens/progress.h"
#include "shell/plugin/probe.h"
#include "support/folders.h"
#include "support/opened_installer.h"
#include "support/user_driver.h"

namespace {

constexpr std::string_view kLongName = "App/A name of more than thirty-one characters, 日本語 included.txt";

TEST(Extraction, InstallsBothForksInEveryFormOfStorage) {
  // Half a million bytes, the second half a run of one character that compresses to almost
  // nothing.
  const std::string large = Noise(250'000) + std::string(250'000, 'x');
  TestMachine machine;
  Archive archive;
  archive.File("App/compressed", large).ResourceFork(AsBytes("one"));
  archive.File("App/first", "combined 1").ResourceFork(AsBytes("two")).Combined();
  archive.File("App/stored", large).ResourceFork(AsBytes(large)).Stored();  // between two of one block
  // Block 2 comes between two files of the first block, so second must not be cut from whatever
  // block was expanded last.
  archive.File("App/other", "another block").Combined(2);
  archive.File("App/second", "combined 2").Combined();
  archive.File("App/only resources").ResourceFork(AsBytes("three"));
  archive.File("App/empty");
  // An entry without data opens this block, and the file after it must still find its own contents
  // there.
  archive.File("App/empty of a block").Combined(3).File("App/after it", "combined 3").Combined(3);
  ASSERT_THAT(machine.Install(archive), Succeeded());

  const std::string expected[][3] = {{"compressed", large, "one"},
                                     {"first", "combined 1", "two"},
                                     {"stored", large, large},
                                     {"other", "another block", ""},
                                     {"second", "combined 2", ""},
                                     {"only resources", "", "three"},
                                     {"empty", "", ""},
                                     {"empty of a block", "", ""},
                                     {"after it", "combined 3", ""}};
  for (const auto& [name, data, resources] : expected) {
    // Compared inside EXPECT_TRUE, so a failure prints the file's name and not half a million
    // characters.
    EXPECT_TRUE(machine.Read("App/" + name) == data) << name;
    EXPECT_TRUE(machine.ReadResourceFork("App/" + name) == resources) << name;
  }
}

TEST(Extraction, GivesItemsTheirNamesAndAttributes) {
  TestMachine machine;
  Archive archive;
  archive.Folder("App").Mode(0750);
  // Both dates are beyond 2147483647, the most that a signed 32-bit number holds, and must come
  // through unchanged.
  archive.File("App/%NAME%", "x").Mode(0640).Type("TEXT"_os, "ttxt"_os).Dates(3'000'000'000, 3'100'000'000);
  archive.File("App/locked", "x").Option(FileOption::kLock);
  archive.Link("App/link", "Tool").File(kLongName, "long");
  // The file names its folder by the path before the variable is filled in; on the disk it becomes
  // App/Tool files. The folder itself belongs to no package.
  archive.Folder("App/%NAME% files").In({}).File("App/%NAME% files/inner");  // made for the sake of its file
  ASSERT_THAT(machine.Install(Bundle(archive).Variable("NAME", "Tool")), Succeeded());

  const CatInfo tool = machine.Info("App/Tool");
  EXPECT_EQ(tool.finderInfo.fdType, "TEXT"_os);
  EXPECT_EQ(tool.finderInfo.fdCreator, "ttxt"_os);
  EXPECT_EQ(tool.creationDate, 3'000'000'000);
  EXPECT_EQ(tool.modificationDate, 3'100'000'000);
  EXPECT_EQ(ModeOf(machine, "App/Tool"), 0640);
  EXPECT_EQ(ModeOf(machine, "App"), 0750);
  EXPECT_TRUE(machine.Info("App/locked").isLocked);
  EXPECT_EQ(std::filesystem::read_symlink(machine.Path("App/link")), "Tool");
  EXPECT_EQ(machine.Read(kLongName), "long");
  EXPECT_TRUE(machine.Exists("App/Tool files/inner"));
}

TEST(Extraction, EntryWithoutModeGetsTheDefaultAndGroupCodeNamesAGroup) {
  const std::optional<uint32_t> staff = HostGroupID(kStaffGroup);
  if (geteuid() != 0 || !staff) GTEST_SKIP() << "Only root can give a file to another group.";
  TestMachine machine;
  // A mode of 0 counts as none given and yields 0775. Owner code 2 gives the file to the staff
  // group, while plain keeps the group of the running process.
  ASSERT_THAT(machine.Install(Archive().File("plain").Mode(0).File("staff's").Owner(2)), Succeeded());
  EXPECT_EQ(ModeOf(machine, "plain"), 0775);
  EXPECT_EQ(machine.Info("plain").permissions.groupID, getgid());
  EXPECT_EQ(machine.Info("staff's").permissions.groupID, *staff);
}

TEST(Extraction, DamagedFileIsSkippedAndLeavesTheOldOne) {
  TestMachine machine({{"App/damaged", "old"}});
  // A wrong checksum costs its own file alone: the run goes on to the next entry but still ends as
  // failed.
  const RunResult run =
      machine.Install(Archive().File("App/damaged", "new").WrongCRC().File("App/next", "new"));
  EXPECT_THAT(run, FailedWith("“damaged” is damaged"));
  EXPECT_EQ(machine.Read("App/damaged"), "old");
  EXPECT_EQ(machine.Read("App/next"), "new");
}

// The entry that expands a block which falls short of its claimed length gets nothing of it; the entries
// after it take what the block gave.
TEST(Extraction, CombinedBlockShorterThanClaimedCostsOnlyTheEntryThatExpandedIt) {
  TestMachine machine;
  Archive archive;
  // In a combined entry this field holds the length that is claimed for the expanded block. The
  // change is made to the record of first alone, so second still claims the true length.
  archive.File("App/first", "one").Combined().With([](FileItemRec& item) { item.rsrcCompLength += 10; });
  archive.File("App/second", "two").Combined().File("App/plain", "three");
  const RunResult run = machine.Install(archive);
  EXPECT_THAT(run, FailedWith("“first” is damaged"));
  EXPECT_THAT(run.errors, Not(HasSubstr("could not be installed")));
  EXPECT_FALSE(machine.Exists("App/first"));
  EXPECT_EQ(machine.Read("App/second"), "two");
  EXPECT_EQ(machine.Read("App/plain"), "three");
}

TEST(Extraction, DataThatContradictTheCatalogFailTheRun) {
  const std::string text(200'000, 'x');
  const auto file = [&] { return Archive().File("App/file", text); };
  const auto combined = [] { return Archive().File("App/file", "text").Combined(); };
  // The catalog claims more or less than the data give, or points outside them. Moving a stored
  // file by 1 makes it end a byte past the data. In the last case the offset 4294967295 plus the 4
  // bytes of the fork wraps to 3 in 32 bits, so a check of that sum alone would take the fork for
  // one inside its block.
  const std::pair<const char*, Archive> cases[] = {
      {"longer", file().With([](FileItemRec& item) { item.dataLength = 10; })},
      {"shorter", file().With([](FileItemRec& item) { item.dataLength += 1; })},
      {"stored beyond the end", file().Stored().With([](FileItemRec& item) { item.dataOffset += 1; })},
      {"offset beyond the end", file().With([](FileItemRec& item) { item.dataOffset = 1 << 30; })},
      {"block too large", file().Combined()},
      {"block longer than the buffer",
       file().Combined().With([](FileItemRec& item) { item.rsrcCompLength = 1000; })},
      {"fork outside its block",
       combined().With([](FileItemRec& item) { item.dataForkOffset = UINT32_MAX; })},
  };
  for (const auto& [name, archive] : cases) {
    TestMachine machine({{"App/file", "old"}});
    const auto before = machine.Snapshot();
    EXPECT_THAT(machine.Install(archive), FailedWith("“file” could not be installed")) << name;
    // Neither a half-written file nor a temporary one may be left, and the old file stays.
    EXPECT_EQ(machine.Snapshot(), before) << name;
  }

  // A segment that cannot be gone to has said so, and the file adds nothing to that.
  TestMachine machine({{"App/file", "old"}});
  const auto before = machine.Snapshot();
  const RunResult run = machine.Install(file().With([](FileItemRec& item) { item.segmentNumber = 9; }));
  EXPECT_THAT(run, FailedWith("The installer’s data could not be read."));
  EXPECT_THAT(run.errors, Not(HasSubstr("could not be installed")));
  EXPECT_EQ(machine.Snapshot(), before);
}

TEST(Extraction, NoNameLeadsOutOfItsFolder) {
  using namespace std::string_literals;
  // The suffix keeps the zero byte in the last name, which a plain literal would cut to a. In Mac
  // paths a second colon goes up a folder, and ._ begins the names of AppleDouble companion files.
  for (const std::string& name : {""s, "."s, ".."s, "::up"s, "._file"s, "a\0b"s}) {
    // Four ways for a name to arrive: as a file's, as a folder's, through a variable and as a long
    // name. The empty name is not tried as a long name; .. takes its place there.
    for (const Archive& archive : {Archive().File("App/x").Named(name), Archive().Folder("App/x").Named(name),
                                   Archive().File("App/x").Named("%NAME%"),
                                   Archive().File("App/x").LongName(name.empty() ? ".." : name)}) {
      TestMachine machine;
      const auto before = machine.Snapshot();
      EXPECT_THAT(machine.Install(Bundle(archive).Variable("NAME", name)),
                  FailedWith("The name is not valid."))
          << name;
      EXPECT_EQ(machine.Snapshot(), before) << name;
    }
  }
}

TEST(Extraction, SlashInANameIsNoPath) {
  TestMachine machine;
  ASSERT_THAT(machine.Install(Archive().File("App/x").Named("../up")), Succeeded());
  // A slash is an ordinary character in a Mac name and becomes a colon on the disk, so the item
  // stays inside App.
  EXPECT_THAT(machine.List("App"), ElementsAre("..:up"));
}

TEST(Extraction, NothingGoesThroughASymbolicLinkAtTheItemsName) {
  TestMachine machine({{"secret/file", "precious"}});
  machine.PutLink("App/file", "../secret/file");
  const auto before = machine.Snapshot("secret");
  // The new file takes the link's place. Neither its data nor its mode may be applied to
  // secret/file, where the link leads.
  ASSERT_THAT(machine.Install(Archive().File("App/file", "new").Mode(0777)), Succeeded());
  EXPECT_EQ(machine.Read("App/file"), "new");

  // Nobody is there to agree that the link gives way to a folder.
  EXPECT_EQ(machine.Install(Archive().Link("App/in", "../secret").File("App/in/file", "new")).status, 1);
  EXPECT_EQ(machine.Snapshot("secret"), before);
}

TEST(Extraction, EntriesThatDoNotApplyAreLeftOutWithTheirContents) {
  TestMachine machine;
  Archive archive;
  // V is yes, so this test fails. With kReportFailure off that does not fail the run but merely
  // settles what IfSucceeded and IfFailed decide below.
  archive.Package("Extras")
      .TestVariable("V", VariableTest::kEqual, "no")
      .ID(1)
      .Flag(ActionFlag::kReportFailure, false);
  archive.File("App/if").IfSucceeded(1).File("App/unless").IfFailed(1);
  archive.Folder("App/folder if").IfSucceeded(1).File("App/folder if/inner");
  // Requirement 0 wants sysv to equal 1, which does not hold here, and package 1 was not chosen.
  archive.File("App/other machine").Requires({0}).File("App/extra").In({1});
  // The folder itself is not made, and what it holds lands in its parent: App/lifted.
  archive.Folder("App/passed over").Option(FileOption::kFolderNotCreated).File("App/passed over/lifted");
  archive.Folder("App/empty");
  const Bundle bundle = Bundle(archive).Variable("V", "yes").Requirement("sysv"_os, GestaltTest::kEqual, 1);
  ASSERT_THAT(machine.Install(bundle), Succeeded());
  EXPECT_THAT(machine.List("App"), ElementsAre("empty", "lifted", "unless"));
}

TEST(Extraction, ShadowsAreCopiedToEveryPlaceAndLeaveNothingBehind) {
  TestMachine machine;
  Archive archive;
  archive.File("App/source", "shared").ResourceFork(AsBytes("fork")).Shadow().ID(1);
  // The entry of the copy brings no resource fork; the one that App/copy ends up with comes from
  // the shadow.
  archive.File("App/copy", "shared").CopyOf(1);
  // A shadow folder brings its contents along, so twin gets inner/file without an entry for it.
  archive.Folder("App/model")
      .Shadow()
      .ID(2)
      .File("App/model/inner/file", "twice")
      .Folder("App/twin")
      .CopyOf(2);
  ASSERT_THAT(machine.Install(archive), Succeeded());
  EXPECT_EQ(machine.Read("App/source"), "shared");
  EXPECT_EQ(machine.Read("App/copy"), "shared");
  EXPECT_EQ(machine.ReadResourceFork("App/copy"), "fork");
  EXPECT_EQ(machine.Read("App/model/inner/file"), "twice");
  EXPECT_EQ(machine.Read("App/twin/inner/file"), "twice");

  machine.Remove("App");
  const auto left = machine.Snapshot();
  // With App gone, the machine must equal an untouched one, so a shadow left in a temporary folder
  // would show.
  EXPECT_EQ(left, TestMachine().Snapshot());
}

TEST(Extraction, CustomRunExtractsTheShadowsThatItsChosenPackagesNeed) {
  TestMachine machine;
  Archive archive;
  // The archive has a package 0 of its own, so Chosen is number 1 and Left number 2 in the lists
  // below.
  archive.Package("Chosen").Checked().Package("Left");
  // The copy alone is chosen; the other shadow would end the run if it were extracted, since it is damaged.
  archive.File("App/source", "shared").Shadow().ID(1).In({2}).File("App/copy", "shared").CopyOf(1).In({1});
  archive.File("App/unused", "x").Shadow().ID(2).WrongCRC().In({2});
  archive.File("App/unused copy", "x").CopyOf(2).In({2});
  const auto custom = [](InstallType& settings) { settings.defaultInstallChoice = kCustomChoice; };
  ASSERT_THAT(machine.Install(Bundle(archive).With(custom)), Succeeded());
  // The shadow source was extracted for its copy, but its entry belongs to the package Left, so it
  // is not installed.
  EXPECT_THAT(machine.List("App"), ElementsAre("copy"));
  EXPECT_EQ(machine.Read("App/copy"), "shared");
}

TEST(Extraction, DamagedShadowIsInstalledNowhere) {
  TestMachine machine({{"App/copy", "old"}});
  const Archive archive =
      Archive().File("App/source", "x").Shadow().ID(1).WrongCRC().File("App/copy", "x").CopyOf(1);
  EXPECT_THAT(machine.Install(archive), FailedWith("is damaged"));
  EXPECT_THAT(machine.List("App"), ElementsAre("copy"));
  EXPECT_EQ(machine.Read("App/copy"), "old");
}

TEST(Extraction, MergeAddsToItsTargetEvenUnderTheTargetsOwnName) {
  // A resource is known by type and ID. The added one shares both with old and replaces it, while
  // kept has another ID and remains.
  const Resource kept = {"TEXT"_os, 1, ToBytes("kept")}, old = {"TEXT"_os, 2, ToBytes("old")};
  const Resource added = {"TEXT"_os, 2, ToBytes("new")};
  TestMachine machine;
  Archive archive;
  archive.File("App/%NAME%", "head ").ResourceFork(ForkWith({kept, old})).ID(1);
  // The variable names the target Tool too. The merge must add to that file and not replace it or
  // land beside it.
  archive.File("Tool", "tail").ResourceFork(ForkWith({added})).MergeInto(1);
  archive.File("damaged", "!").WrongCRC().MergeInto(1);
  // The result is not checked, because the damaged merge makes the run end as failed.
  machine.Install(Bundle(archive).Variable("NAME", "Tool"));

  EXPECT_THAT(machine.List("App"), ElementsAre("Tool"));
  EXPECT_EQ(machine.Read("App/Tool"), "head tail");
  EXPECT_THAT(ResourceMap::Parse(AsBytes(machine.ReadResourceFork("App/Tool")))->resources(),
              ElementsAre(kept, added));
  EXPECT_EQ(machine.Info("App/Tool").modificationDate, kArchiveDate);
}

// The rule that only replaces looks for an item of the merge's own name in its target's folder, and leaves
// what it finds there as it is.
TEST(Extraction, MergeThatOnlyReplacesNeedsANamesake) {
  // Patch in App is a folder with something in it. It counts as the namesake that the rule wants,
  // and the merge reads its data from Downloads/Patch.
  TestMachine machine({{"App/Patch/inner", "the user's"}, {"Downloads/Patch", "two"}});
  Archive archive;
  archive.File("App/Tool", "head ").ID(1);
  const auto merge = [&](const char* name, const char* data) -> Archive& {
    return archive.File(name, data).MergeInto(1).Replace(ReplaceRule::kOnlyExistingIfNewer);
  };
  // Tool has its target as namesake and Patch the folder, so one and two are appended in that
  // order. Other finds nothing of its name and is left out.
  merge("Tool", "one");
  merge("Patch", "two").OnDisk(1);
  merge("Other", "three");
  ASSERT_THAT(machine.Install(archive), Succeeded());
  EXPECT_EQ(machine.Read("App/Tool"), "head onetwo");
  EXPECT_THAT(machine.List("App"), ElementsAre("Patch", "Patch/inner", "Tool"));
}

// A file of the merge's name in its target's folder lets the rule decide whether the merge goes ahead, and
// stays as it is either way. The user's file is newer than the archive.
TEST(Extraction, MergeOverAFileOfItsNameGoesAheadOnlyWhereItsRuleWouldReplace) {
  using enum ReplaceRule;
  struct Case {
    std::string merge;
    ReplaceRule rule;
    bool usersFile;  // at App/Patch
    bool merged;
  };
  // With the user's newer file in place, kNever and kIfNewer hold the merge back and kAlways lets
  // it go ahead. Without that file even kNever does, since there is nothing that the merge would
  // replace.
  const Case cases[] = {
      {"Patch", kNever, true, false}, {"Patch", kIfNewer, true, false}, {"Patch", kAlways, true, true},
      {"Patch", kNever, false, true}, {"Tool", kNever, false, true},  // its namesake is its target
  };
  for (const bool onDisk : {false, true}) {
    for (const auto& [merge, rule, usersFile, merged] : cases) {
      const std::string label = merge + " by rule " + std::to_string(int(rule)) +
                                (usersFile ? " over the user's file" : "") + (onDisk ? " from a disk" : "");
      TestMachine machine({{"Downloads/" + merge, "two"}});
      if (usersFile) machine.Put("App/Patch", "the user's");
      Archive archive;
      archive.File("App/Tool", "head ").ID(1).File(merge, "two").MergeInto(1).Replace(rule);
      if (onDisk) archive.OnDisk(1);
      ASSERT_THAT(machine.Install(archive), Succeeded()) << label;
      EXPECT_EQ(machine.Read("App/Tool"), merged ? "head two" : "head ") << label;
      // Tool alone, or Tool and the user's Patch: no item of the merge's own may appear.
      EXPECT_EQ(machine.List("App").size(), usersFile ? 2U : 1U) << label;
      if (usersFile) {
        EXPECT_EQ(machine.Read("App/Patch"), "the user's") << label;
      }
    }
  }

  // From a disk the rule weighs the copy's dates, as for any file: this copy is newer than the user's file,
  // and the catalog's date older.
  constexpr MacDate kUsersDate = kArchiveDate + 5 * 365 * 86400;
  for (const bool onDisk : {false, true}) {
    TestMachine machine({{"Downloads/Patch", "two"}, {"App/Patch", "the user's"}});
    // The date is five years of 365 days, or 157680000 seconds, after that of the archive.
    SetDates(machine, "App/Patch", kUsersDate, kUsersDate);
    Archive archive;
    archive.File("App/Tool", "head ").ID(1).File("Patch", "two").MergeInto(1).Replace(kIfNewer);
    if (onDisk) archive.OnDisk(1);
    ASSERT_THAT(machine.Install(archive), Succeeded()) << onDisk;
    EXPECT_EQ(machine.Read("App/Tool"), onDisk ? "head two" : "head ") << onDisk;
    EXPECT_EQ(machine.Read("App/Patch"), "the user's") << onDisk;
  }

  // The rule that asks asks about the user's file as about any other.
  TestMachine machine({{"App/Patch", "the user's"}});
  Archive archive;
  archive.File("App/Tool", "head ").ID(1).File("Patch", "two").MergeInto(1).Replace(kAsk);
  machine.Write(Bundle(archive).Wizard());
  UserDriver user(machine);
  user.Click("Install");
  user.Click("Keep");
  user.WaitFor("Quit");
  EXPECT_EQ(machine.Read("App/Tool"), "head ");
  EXPECT_EQ(machine.Read("App/Patch"), "the user's");
}

// An install location of the merge's number sends it on without its target, which is then found to have
// failed. Its forks were counted as they were read.
TEST(Extraction, MergeThatIsGivenUpAfterTheFileWasFilledCountsItOnce) {
  TestMachine machine;
  Archive archive;
  archive.Find("App/missing").ID(1).Flag(ActionFlag::kReportFailure, false);
  // 1000 bytes of data and 4 of resources make 1004. Counting them once more when the merge is
  // given up would make 2008.
  archive.File("App/addition", std::string(1000, 'a')).ResourceFork(AsBytes("fork")).MergeInto(1);
  const int kMergeNumber = int(LocationKind::kMerge);
  // The message comes after the merge, so the count has settled by the time it is shown, and the
  // run waits for OK while the count is read.
  machine.Write(Bundle(archive.Message("Counted", "OK")).Location(kMergeNumber, kFontsFolderType).Wizard());
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("Counted");
  user.Do([] { EXPECT_EQ(gProgressCurrent, 1004U); });
  user.Click("OK");
  user.WaitFor("Quit");
  EXPECT_FALSE(machine.Exists("App/addition"));
}

// Only a merge of resources puts the target's dates back.
TEST(Extraction, MergeOfDataAloneLeavesTheTargetTheDateOfTheAddition) {
  TestMachine machine;
  Archive archive;
  archive.File("App/Tool", "head ").ID(1).File("Patch", "tail").MergeInto(1);
  ASSERT_THAT(machine.Install(archive), Succeeded());
  EXPECT_EQ(machine.Read("App/Tool"), "head tail");
  EXPECT_GT(machine.Info("App/Tool").modificationDate, kArchiveDate);
}

// A merge into what a find action did not find is given up once its file has been made in the temporary
// folder, where an install location of the merge's number has sent it.
Bundle MergeWithoutTarget() {
  Archive archive;
  archive.Find("App/missing").ID(1).Flag(ActionFlag::kReportFailure, false);
  archive.File("App/addition", std::string(1000, 'a')).MergeInto(1);
  return Bundle(archive).Location(int(LocationKind::kMerge), kFontsFolderType).Log();
}

TEST(Extraction, MergeThatIsGivenUpLeavesNothingInTheTemporaryFolder) {
  TestMachine machine;
  ASSERT_THAT(machine.Install(MergeWithoutTarget()), Succeeded());
  // The run leaves its log behind, so the paths are searched instead of being compared with those
  // of an empty machine.
  for (const auto& [path, description] : machine.Snapshot()) {
    EXPECT_THAT(path, Not(HasSubstr(host::kTemporaryFolderPrefix)));
  }
}

TEST(Extraction, FileThatIsGivenUpAfterItWasMadeCountsAsInstalled) {
  TestMachine machine;
  ASSERT_THAT(machine.Install(MergeWithoutTarget()), Succeeded());
  const std::string log = machine.Read("Install Log");
  std::string line;  // the log is in UTF-16
  // Two bytes for a character, the high one first: a colon becomes 0 and 58. The path is in the
  // Mac form with colons, and a return ends the line.
  for (const char c : std::string_view(":usr:local:share:fonts:addition\r")) line += {'\0', c};
  EXPECT_THAT(log, HasSubstr(line));
}

TEST(Extraction, ExternalCodeChoosesTheForksOfAllButACopyOfAShadow) {
  for (const int choice : {kProbeDataOnly, kProbeResourcesOnly}) {
    TestMachine machine({{"Downloads/plain", "data"}});
    machine.PutResourceFork("Downloads/plain", AsBytes("fork"));
    Archive archive;
    // The probe is code 0 in the catalog, and each file below asks for it with CodeBefore({0}).
    archive.Code("Probe.bundle", 0, 0, choice);
    const auto file = [&](const char* path) -> Archive& {
      return archive.File(path, "data").ResourceFork(AsBytes("fork")).CodeBefore({0});
    };
    file("App/compressed");
    file("App/combined").Combined();
    file("App/shadow").Shadow();
    file("App/plain").OnDisk(1);
    ASSERT_THAT(machine.Install(
                    Bundle(archive).Copy("PlugIns/Probe.bundle", BuildFolder() / "plug-ins/Probe.bundle")),
                Succeeded());
    for (const std::string path : {"App/compressed", "App/combined", "App/plain"}) {
      // Both forks in one string: a fork that was not chosen must be empty, or the result would be
      // datafork.
      EXPECT_EQ(machine.Read(path) + machine.ReadResourceFork(path),
                choice == kProbeDataOnly ? "data" : "fork")
          << path;
    }
    // A copy of its shadow file is the whole of it.
    EXPECT_EQ(machine.Read("App/shadow") + machine.ReadResourceFork("App/shadow"), "datafork");
  }
}

// Its copy on the disk gives it its dates and type, and is looked for as any plain copy is: after the rule
// that wants an item to replace, and passed over when missing sources may be, shadow file or not.
TEST(PlainCopy, FromItsShadowFileIsLookedForOnItsDiskAsAnyOther) {
  for (const bool onlyReplaces : {false, true}) {
    Archive archive = Archive().File("file", "contents").OnDisk(1).Shadow();
    Bundle bundle(onlyReplaces ? archive.Replace(ReplaceRule::kOnlyExistingIfNewer) : archive);
    // Each round has one reason to pass the file over: no item to replace, or a missing source
    // that may be skipped. The shadow that is at hand must not override either.
    OpenedInstaller installer(onlyReplaces ? bundle : bundle.Set(PrefBit::kSkipMissingSources));
    ASSERT_EQ(installer.LoadArchive(), noErr);
    installer.Put("shadow", "contents");
    installer.PutFolder("Target");
    const FolderID archiveFolder = installer.Folder("Downloads");  // where the copy is not
    // These globals say where plain copies are looked for.
    gVolume = archiveFolder.vRefNum;
    gSourceDirID = archiveFolder.dirID;
    const int entry = gnFiles - 1;
    // Registers the shadow file under the ID of the entry, as if it had been extracted earlier in
    // the run.
    AddFSSpec2ShadowHdl(gfFiles[entry].uniqueID, installer.Spec("shadow"));
    FileItemRec item = gfFiles[entry];
    FileJob job = {.item = item, .index = entry, .folder = installer.Folder("Target")};
    EXPECT_EQ(Copy1File(job), kSkipped) << onlyReplaces;
    EXPECT_FALSE(installer.Exists("Target/file")) << onlyReplaces;
    // The table of shadow files is global and would carry its entry over into the next round.
    KillShadowFilesHandle();
  }
}

}  // namespace
