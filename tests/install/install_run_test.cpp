/*
 * Drives whole runs and looks at where the entries went, what was refused or taken back, and what
 * the user was shown. machine.Install runs without anyone to answer and returns the status and the
 * errors. The tests with screens write a bundle and lead it with a UserDriver, whose Do reads or
 * sets the globals of the running program. Those globals outlive a run within the process, so some
 * tests set them first. Three tests call SetUnixPrivs, ResetPackages and SetInstalledFileUnixPrivs
 * directly.
 */
#include <unistd.h>

#include "install/permissions.h"
#include "install/run_ending.h"
#include "install/run_flags.h"
#include "install/support.h"
#include "platform/files/folders.h"
#include "screens/candidate_volumes.h"
#include "screens/install_folder.h"
#include "screens/progress.h"
#include "screens/sequence.h"
#include "shell/run_state.h"
#include "support/loaded_catalog.h"
#include "support/user_driver.h"

namespace {

constexpr int kFontsLocation = 2;

TEST(InstallRun, GoToAndStopSteerTheWalk) {
  TestMachine machine;
  // GoTo(7) jumps from 1 to the entry whose ID is 7, which is App/3, so 2 is passed over. Stop
  // then ends the run before 4, and such an end still counts as success.
  const Archive archive =
      Archive().File("App/1").GoTo(7).File("App/2").File("App/3").ID(7).Stop().File("App/4");
  ASSERT_THAT(machine.Install(archive), Succeeded());
  EXPECT_THAT(machine.List("App"), ElementsAre("1", "3"));
}

TEST(InstallRun, EntriesGoWhereTheirLocationSays) {
  constexpr int kUserSelector = 4;
  TestMachine machine;
  Archive archive;
  // Package 1 is not chosen, yet this folder is made, because the folder guest, which is
  // installed, merges into it.
  archive.Package("Extras").Folder("App/Not chosen").ID(1).In({1});
  archive.File("App/for all").At(kFontsLocation).File("App/for one").At(kFontsLocation, kUserSelector);
  // An entry with a location of its own leaves the App/ of its path behind.
  archive.File("App/at the root").At(int(LocationKind::kFirstVolumeRoot));
  archive.Folder("guest").MergeInto(1).File("guest/file");
  // No entry has ID 99. The merge is not chosen, so its missing target must not fail the run.
  archive.File("without a host").MergeInto(99).In({1});
  ASSERT_THAT(machine.Install(Bundle(archive).Location(kFontsLocation, kFontsFolderType)), Succeeded());
  for (const char* path : {"usr/local/share/fonts/for all", "home/user/.local/share/fonts/for one",
                           "at the root", "App/Not chosen/guest/file"}) {
    EXPECT_TRUE(machine.Exists(path)) << path;
  }
}

TEST(InstallRun, UserChoosesTheFolderOfAnEntry) {
  TestMachine machine;
  machine.PutFolder("chosen");
  machine.Write(Bundle(Archive().File("file").At(int(LocationKind::kAskUser))).Wizard());
  UserDriver user(machine);
  user.Click("Install");
  // Cancelling does not end the run: a question follows, and Continue brings the chooser back.
  user.CancelChooser();
  user.Click("Continue");
  user.ChoosePath(machine.Path("chosen"));
  user.Click("Quit");
  EXPECT_EQ(user.Finish(), 0);
  EXPECT_THAT(machine.List("chosen"), ElementsAre("file"));
}

TEST(InstallRun, ProductsOwnFolderHoldsEverythingAndGoesOnlyWithARunThatIsCalledOff) {
  const auto bundle = [](const Archive& archive) { return Bundle(archive).Strings(10000, {"Product"}); };
  TestMachine machine;
  // A failure takes back what the entries made, and the log.
  machine.Install(bundle(Archive().Folder("Folder").File("Folder/file").FailingStop()).Log());
  EXPECT_TRUE(machine.Exists("Product"));
  EXPECT_THAT(machine.List("Product"), IsEmpty());
  machine.Remove("Product");
  // Nobody is there to let the other applications be quit, so the run is called off before its first entry.
  machine.Install(bundle(Archive().File("file")).Log().Set(OptionBit::kQuitOtherApplications));
  EXPECT_FALSE(machine.Exists("Product"));
  EXPECT_FALSE(machine.Exists("Install Log"));
  ASSERT_THAT(machine.Install(bundle(Archive().File("file"))), Succeeded());
  EXPECT_THAT(machine.List("Product"), ElementsAre("file"));
  EXPECT_EQ(ModeOf(machine, "Product"), 0775);

  // One that cannot be made leaves the run where the user chose.
  TestMachine other({{"Product", "the user's"}});
  // A file of the user's has the product's name and nobody can agree to replace it, so the run
  // does without the folder.
  ASSERT_THAT(other.Install(bundle(Archive().File("file"))), Succeeded());
  EXPECT_EQ(other.Read("Product"), "the user's");
  EXPECT_TRUE(other.Exists("file"));
}

TEST(InstallRun, RunThatEndsBeforeItsFirstEntryIsNoSuccess) {
  const auto font = [] { return Archive().File("font").At(kFontsLocation); };
  const auto bundle = [](const Archive& archive) {
    return Bundle(archive).Location(kFontsLocation, kFontsFolderType);
  };
  const auto custom = [](InstallType& settings) { settings.defaultInstallChoice = kCustomChoice; };
  TestMachine machine;
  // The one package on offer is unchecked, and a custom choice without a package is refused.
  EXPECT_THAT(machine.Install(bundle(font().Package("Unchecked")).With(custom)),
              FailedWith("at least one package"));
  EXPECT_THAT(machine.Install(bundle(font()).Set(OptionBit::kQuitOtherApplications)),
              FailedWith("was stopped"));
  EXPECT_THAT(machine.List("usr/local/share/fonts"), IsEmpty());
}

TEST(InstallRun, RestartIsAskedForOnlyWhenSomethingWasInstalled) {
  TestMachine machine({{"file", "old"}});
  Archive archive;
  archive.WithPackage([](PackageRec& package) { package.needsRestart = true; });
  machine.Write(Bundle(archive.File("file", "new").Replace(ReplaceRule::kAsk)).Wizard());
  UserDriver user(machine);
  user.Click("Install");
  user.Click("Keep");
  user.WaitFor("Quit");
  // Keep leaves the old file, so this run has installed nothing and needs no restart, whatever the
  // package asks for. The second run starts in the same program and must decide anew.
  EXPECT_FALSE(gNeedRestart);
  user.Click("Install More");
  user.Click("Install");
  user.Click("Replace");
  user.WaitFor("Restart");
  EXPECT_TRUE(gNeedRestart);
}

TEST(InstallRun, AFolderChosenOnAnotherDiskMustHoldTheEntry) {
  TestMachine machine;
  const VRefNum small = machine.AddVolume("Small"), roomy = machine.AddVolume("Roomy");
  machine.PutFolder("Volumes/Small/there");
  machine.PutFolder("Volumes/Roomy/there");
  Archive archive;
  // Two blocks of data and one of resources; the file that goes elsewhere takes no room here.
  archive.Folder("Set").At(int(LocationKind::kAskUser));
  archive.File("Set/data", std::string(5000, 'd')).ResourceFork(AsBytes("fork"));
  archive.File("Set/elsewhere", std::string(50000, 'e')).At(int(LocationKind::kFirstVolumeRoot));
  machine.Write(Bundle(archive).Wizard());
  UserDriver user(machine);
  user.WaitFor("Easy Install");
  constexpr uint32_t kBlock = 4096;
  user.Do([&] {
    // The set takes two blocks for 5000 bytes of data and one for 4 bytes of resources: 3 times
    // 4096 is 12288. Small is one byte short with 12287, and Roomy has just enough.
    for (const auto& [volume, free] : {std::pair(small, 3 * kBlock - 1), {roomy, 3 * kBlock}}) {
      VolumeRec* candidate = FindCandidateVolume(volume);
      ASSERT_NE(candidate, nullptr);
      candidate->blockSize = kBlock;
      candidate->freeBytes = free;
    }
  });
  user.Click("Install");
  user.ChoosePath(machine.Path("Volumes/Small/there"));
  user.WaitFor("There is not enough free space on the disk “Small”");
  // The refusal leads back to the chooser and not to the end of the run.
  user.Click("OK");
  user.ChoosePath(machine.Path("Volumes/Roomy/there"));
  user.Click("Quit");
  EXPECT_EQ(user.Finish(), 0);
  EXPECT_THAT(machine.List("Volumes/Roomy/there"), ElementsAre("Set", "Set/data"));
  EXPECT_THAT(machine.List("Volumes/Small/there"), IsEmpty());
  EXPECT_TRUE(machine.Exists("elsewhere"));
}

Bundle FontInstaller(SystemFolderTarget target) {
  return Bundle(Archive().File("font").At(kFontsLocation))
      .Location(kFontsLocation, kFontsFolderType)
      .With([=](InstallType& settings) { settings.systemFolderTarget = target; });
}

TEST(InstallRun, SystemItemsGoToTheDestinationOnlyIfItHasASystemFolder) {
  TestMachine machine;
  machine.AddVolume("Bare");
  machine.AddVolume("Other");
  // This folder is what makes Other a disk with a system folder; Bare has none.
  machine.PutFolder("Volumes/Other/usr/local");
  machine.Write(FontInstaller(SystemFolderTarget::kDestinationVolume).Wizard(DestinationMode::kVolumes));
  UserDriver user(machine);
  // Bare is refused after Install with a message to take; going Back to choose Other then leads to
  // a run that finishes.
  for (const char* answer : {"Bare", "Continue", "Install", "OK", "Back", "Other", "Continue", "Install"}) {
    user.Click(answer);
  }
  user.WaitFor("Quit");
  EXPECT_TRUE(machine.Exists("Volumes/Other/usr/local/share/fonts/font"));
  EXPECT_FALSE(machine.Exists("Volumes/Bare/usr"));
  EXPECT_FALSE(machine.Exists("usr/local/share/fonts/font"));
}

// The system disk has too little room for the run, which is refused, and the user takes the message.
void TakeRefusalForWantOfRoom(UserDriver& user) {
  user.WaitFor("Easy Install");
  // The font has no data, so 200000 bytes would hold it with ease. The refusal comes from the room
  // that the system disk must keep free.
  user.Do([] { gCandidateHdl.front().freeBytes = 200'000; });
  user.Click("Install");
  user.Click("OK");
  EXPECT_TRUE(user.IsEnabled("Install"));
}

TEST(InstallRun, SystemDiskNeedsRoomToSpare) {
  TestMachine machine({{"usr/local/System", ""}});
  machine.Write(FontInstaller(SystemFolderTarget::kDestinationSystemFolder).Wizard());
  UserDriver user(machine);
  TakeRefusalForWantOfRoom(user);
  EXPECT_FALSE(machine.Exists("usr/local/share/fonts/font"));

  user.Click("Install");  // the free space has been read anew
  user.WaitFor("Quit");
  EXPECT_TRUE(machine.Exists("usr/local/share/fonts/font"));
}

// A folder in its place would keep it from going back.
TEST(InstallRun, ItemThatMadeWayForTheProductsFolderIsBackAfterAFailure) {
  TestMachine machine({{"Product", "the user's"}});
  gInstallFolderName = Str255();  // not that of an earlier program in this process
  machine.Write(Bundle(Archive().File("file").FailingStop()).Strings(10000, {"Product"}).Wizard());
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("Replace the file");
  user.Click("Replace");
  user.WaitFor("could not be installed");
  user.Click("OK");
  EXPECT_TRUE(user.IsEnabled("Install"));
  EXPECT_EQ(machine.Read("Product"), "the user's");
  EXPECT_FALSE(machine.Exists("Product.1"));
}

// Only a cancelled question about quitting other applications takes them back.
TEST(InstallRun, ProductsOwnFolderAndTheLogStayWhenARunEndsForWantOfRoom) {
  TestMachine machine({{"usr/local/System", ""}});
  gInstallFolderName = Str255();  // not that of an earlier program in this process
  machine.Write(FontInstaller(SystemFolderTarget::kDestinationSystemFolder)
                    .Strings(10000, {"Product"})
                    .Log(LogLocation::kGivenFolder)
                    .Wizard());
  UserDriver user(machine);
  TakeRefusalForWantOfRoom(user);
  // The refusal came after the folder and the log in it had been made, and both remain.
  EXPECT_THAT(machine.List("Product"), ElementsAre("Install Log"));
}

TEST(InstallRun, DestinationNamedLikeTheTopFolderBecomesItInEveryRun) {
  TestMachine machine;
  machine.PutFolder("opt/App");
  machine.Write(Bundle(Archive().File("App/file")).Wizard(DestinationMode::kVolumesAndFolder));
  UserDriver user(machine);
  user.Click("Select Folder…");
  user.ChoosePath(machine.Path("opt/App"));
  // opt/App is taken as the App of the archive, so the file lands in opt/App and not in
  // opt/App/App. The second run must come to the same place as the first.
  for (const char* answer : {"Continue", "Install", "Install More", "Install"}) user.Click(answer);
  user.WaitFor("Quit");
  EXPECT_THAT(machine.List("opt"), ElementsAre("App", "App/file"));
  EXPECT_FALSE(machine.Exists("App"));
}

// The code told of the end of a run may show its outcome in its own way; then the screen stays as it is.
TEST(InstallRun, ExternalCodeToldOfTheEndTakesOverShowingItsOutcome) {
  constexpr ResID kScript = 128;
  // The code is in the catalog in either case; the mask alone settles whether it is told of the
  // end.
  const auto installer = [](bool fails, std::string_view script, bool hasCode) {
    Archive archive = Archive().Code("end", kShellScriptCode, kScript).File("file");
    if (fails) archive.FailingStop();
    Bundle bundle(archive);
    bundle.Resource(kShellScriptCode, kScript, script).Wizard();
    return bundle.With(
        [=](InstallType& settings) { settings.installEndCodeMask = hasCode ? MaskOf<4>({0}) : CodeMask(); });
  };
  const std::string told = ": >\"$QUENNELBRY_ROOT/told\"";
  struct Case {
    bool fails;
    std::string script;
  };
  // A failed run whose script exits with 0, and a successful one whose script exits with 1. After
  // both the program leaves the outcome to the code.
  for (const Case& run : {Case{true, told}, Case{false, told + "; exit 1"}}) {
    TestMachine machine;
    machine.Write(installer(run.fails, run.script, true));
    UserDriver user(machine);
    user.Click("Install");
    user.WaitUntil([&] { return machine.Exists("told"); });
    // The script's file can appear before the program has gone on, so the program gets time to
    // show a message or screen before their absence is checked.
    user.Settle();
    ASSERT_FALSE(user.HasEnded()) << run.fails;
    EXPECT_THAT(user.Text(), Not(HasSubstr("could not be installed"))) << run.fails;
    EXPECT_FALSE(user.Sees("Quit")) << run.fails;
    bool onProgressScreen = false;
    user.Do([&] { onProgressScreen = GetCurrentScreen() == gProgressDialog; });
    EXPECT_TRUE(onProgressScreen) << run.fails;
  }

  // The same failed run, with no code told of its end, shows the usual message and leads back to
  // Install.
  TestMachine machine;
  machine.Write(installer(true, told, false));
  UserDriver user(machine);
  user.Click("Install");
  user.WaitFor("could not be installed");
  user.Click("OK");
  EXPECT_TRUE(user.IsEnabled("Install"));
  EXPECT_FALSE(machine.Exists("told"));
}

TEST(InstallRun, ReadOnlyFolderCanBeWrittenUntilItIsFull) {
  TestMachine machine;
  const Archive archive =
      Archive().Folder("App").Mode(0555).File("App/file").Script("stat -c %a \"$QUENNELBRY_ROOT/App\" >&2");
  // The script runs while the folder is still being filled. Its mode is then 0755, the 0555 of the
  // catalog with the owner's right to write added, and 0555 alone is set at the end. The script
  // writes to standard error, so its line turns up in errors.
  EXPECT_EQ(machine.Install(archive).errors, "755\n");
  EXPECT_EQ(ModeOf(machine, "App"), 0555);
}

TEST(Permissions, AddedBitsLeaveAFileThatIsALinkByItsTypeALink) {
  TestMachine machine({{"link", "plain"}, {"plain", ""}});
  ASSERT_EQ(FSSetMode(machine.Spec("plain"), 0600), noErr);
  // Bits are added to those the file has: 0600 and 0044 make 0644.
  EXPECT_EQ(SetUnixPrivs(machine.Spec("plain"), 0044), noErr);
  EXPECT_EQ(ModeOf(machine, "plain"), 0644);
  // Passing the type and creator of a link turns the plain file into a symbolic link on the disk.
  EXPECT_EQ(SetUnixPrivs(machine.Spec("link"), 0644, kSymLinkFileType, kSymLinkCreator), noErr);
  EXPECT_TRUE(machine.Info("link").IsSymbolicLink());
  EXPECT_EQ(SetUnixPrivs(machine.Spec("missing"), 0644), fnfErr);
}

TEST(InstallRun, ListPackagesForgetWhatWasPickedInThem) {
  using enum CheckState;
  Archive archive;
  // The second argument is the nesting level, so Picked lies within Partly, Picked too within
  // Whole and Inner within Ordinary. Package 0 comes from the archive itself, which makes seven.
  archive.Package("Partly").Package("Picked", 1).Package("Whole").Package("Picked too", 1);
  ASSERT_EQ(LoadCatalog(archive.Package("Ordinary").Package("Inner", 1)), noErr);
  gEasyInstall = false;  // a custom install, whatever an earlier run in this process was
  for (PackageRec& package : gPackages) package.checkState = kOn;
  gPackages[1].disclosure = gPackages[3].disclosure = Disclosure::kListWithNested;
  gPackages[1].checkState = kPartly;
  ResetPackages();
  std::vector<CheckState> states;
  for (const PackageRec& package : gPackages) states.push_back(package.checkState);
  // In order of number: the list that was partly on comes back on, the one that was wholly on goes
  // off, and what is nested in either goes off. Ordinary and Inner are no lists and keep their
  // marks.
  EXPECT_THAT(states, ElementsAre(kOn, kOn, kOff, kOff, kOff, kOn, kOn));
}

TEST(InstallRun, PrivilegedInstallerTakesItemsForItselfUnlessTheEntrySaysOtherwise) {
  if (geteuid() != 0) GTEST_SKIP() << "Only root can give files away.";
  // The low bits of the owner value are a group code, of which 1 is wheel, group 0; bit 16 leaves
  // the owner as it is.
  constexpr uint32_t kOther = 4242, kKeepOwner = 1 << 16, kWheel = 1;
  struct Case {
    bool privileged;
    uint32_t ownerValue, user, group;
  };
  TestMachine machine({{"file", ""}});
  // An unprivileged installer changes nothing here. A privileged one makes the file its own, 0 and
  // 0, unless bit 16 keeps 4242 for both; a group code beside that bit changes the group alone.
  for (const Case& expected :
       {Case{false, 0, kOther, kOther}, Case{true, 0, 0, 0}, Case{true, kKeepOwner, kOther, kOther},
        Case{true, kKeepOwner | kWheel, kOther, 0}}) {
    gInstallType.privilegeFlags.Set(PrivilegeFlag::kRunPrivileged, expected.privileged);
    FSSetOwner(machine.Spec("file"), kOther, kOther);
    SetInstalledFileUnixPrivs(machine.Spec("file"), {.unixOwner = expected.ownerValue});
    const FSPermissionInfo owners = machine.Info("file").permissions;
    EXPECT_EQ(std::pair(owners.userID, owners.groupID), std::pair(expected.user, expected.group))
        << expected.ownerValue;
  }
}

// The refusal has said why: a script is told nothing more, and nothing is installed.
TEST(InstallRun, ASelectionThatIsRefusedSaysSoOnceAndInstallsNothing) {
  TestMachine machine;
  Archive archive;
  // The package is unchecked and the choice is custom, so nothing is selected.
  archive.Package("One").File("App/one").In({1});
  const RunResult run = machine.Install(
      Bundle(archive).With([](InstallType& settings) { settings.defaultInstallChoice = kCustomChoice; }));
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(std::ranges::count(run.errors, '\n'), 1) << run.errors;  // one message, with no error in it
  EXPECT_FALSE(machine.Exists("App"));
}

}  // namespace
