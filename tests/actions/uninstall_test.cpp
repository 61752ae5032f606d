/*
 * Runs uninstallers over folders prepared by hand or by a real install and checks that the
 * product's items go and everything else stays. A test usually describes one archive, may install
 * it, and passes it through Uninstaller, so that both runs work from the same entries. Results are
 * judged by exit status, folder listings or a snapshot of the whole machine. One test drives
 * RemovalWalk directly, because it needs a volume setting that a whole run cannot give it.
 */
#include <fcntl.h>
#include <gmock/gmock.h>

#include <csignal>

#include "actions/removal_walk.h"
#include "archive/catalog.h"
#include "common/messages.h"
#include "install/long_names.h"
#include "platform/core/scope_exit.h"
#include "screens/destination.h"
#include "support/loaded_catalog.h"
#include "support/opened_installer.h"
#include "support/own_process.h"
#include "support/test_machine.h"
#include "support/user_driver.h"

namespace {

using testing::ElementsAre;
using testing::HasSubstr;

// An archive without an Easy install offers nothing but to uninstall.
Bundle Uninstaller(Archive archive) {
  // The archive comes in by value, so this change to its Easy package does not touch the caller's
  // archive, which tests still install or use again.
  archive.WithPackage([](PackageRec& easy) { easy.popupItem = false; });
  return Bundle(archive).Set(PrefBit::kOfferUninstall).Set(OptionBit::kUninstallWithoutAsking);
}

// On the real clock: a faster one would be set in an installer forked from this process, which takes Qt along
// once an earlier test has opened windows here.
RunResult Uninstall(TestMachine& machine, const Bundle& bundle) { return machine.Install(bundle); }

TEST(Uninstall, LeavesTheDestinationAsItWasBeforeTheInstall) {
  // "Theirs" makes the fonts folder exist beforehand and gives it a file that must survive, and
  // "outside" is the target of the archive's link.
  TestMachine machine({{"usr/local/share/fonts/Theirs", "font"}, {"outside", "x"}});
  const auto before = machine.Snapshot();
  Archive archive;
  archive.File("App/Tool", "tool").ResourceFork(AsBytes("fork")).Option(FileOption::kLock);
  archive.File("App/%V%/A name of more than thirty-one characters, é included", "long").Folder("App/Empty");
  archive.Link("App/link", "../outside").File("Face", "font").At(9);
  // Install and uninstall must share the variable and the location: "%V%" stands for Data in the
  // path, and location 9 leads Face to the fonts folder. With other values the uninstall would
  // look elsewhere.
  const auto product = [](Bundle bundle) { return bundle.Variable("V", "Data").Location(9, "font"_os); };
  ASSERT_EQ(machine.Install(product(archive)).status, 0);
  ASSERT_TRUE(machine.Exists("usr/local/share/fonts/Face") && machine.Exists("App/Data"));
  // A file that the product did not install, but that must not keep the App folder from being
  // removed.
  machine.Put("App/.DS_Store", "window positions");

  for (int round = 0; round < 2; ++round) {  // the second finds nothing, and leaves nothing either
    EXPECT_EQ(Uninstall(machine, product(Uninstaller(archive))).status, 0);
    EXPECT_EQ(machine.Snapshot(), before);
  }
}

const std::string kLongTail = " with a name of more than thirty-one characters";

TEST(Uninstall, RemovesAnItemUnderItsShortNameOrElseUnderItsLongOne) {
  TestMachine machine;
  Archive archive;
  archive.File("App/Tool").LongName("Tool" + kLongTail);
  archive.File("App/Help").LongName("Help" + kLongTail).Option(FileOption::kLock);
  ASSERT_EQ(machine.Install(archive).status, 0);
  ASSERT_TRUE(machine.Info("App/Help" + kLongTail).isLocked);
  // Tool now exists only under its short name, while Help is left only under its long name and is
  // locked. The App folder can go only if both were found, so its absence proves both cases.
  machine.Remove("App/Tool" + kLongTail);
  machine.Put("App/Tool", "under the short name");

  EXPECT_EQ(Uninstall(machine, Uninstaller(archive)).status, 0);
  EXPECT_FALSE(machine.Exists("App"));
}

// Every volume here has long names: to be without them, the walk runs by itself.
TEST(Uninstall, AnItemThatIsGoneCountsAsRemovedUnlessItsLongNameApplies) {
  OpenedInstaller machine{Bundle()};
  for (const bool longNames : {true, false}) {
    ASSERT_EQ(LoadCatalog(Archive().File("Tool").LongName("Tool" + kLongTail)), noErr);
    // The walk runs without the usual choice of packages, so each item is marked here as part of
    // Easy.
    for (FileItemRec& item : gfFiles) item.flags.Set(ItemFlag::kEasy);
    SFReply destination = gReply;
    destination.vRefNum = machine.Folder().vRefNum;
    // These three put the globals back at the end of each round, so that neither the next round
    // nor a later test inherits them.
    const ScopedValue volume(gReply, destination);
    const ScopedValue folder(gDirID, machine.Folder().dirID);
    const ScopedValue names(gPatchLongFileNames, longNames);
    bool succeeded = false;
    OnProgramsThread([&] {
      RemovalWalk walk;
      EXPECT_EQ(walk.RemoveEntries(), noErr);
      succeeded = walk.Succeeded();
    });
    // Tool exists under neither name. Without long names that counts as removed; with them the
    // walk does not report success, although it returns noErr.
    EXPECT_EQ(succeeded, !longNames) << "long names " << longNames;
  }
}

TEST(Uninstall, KeepsTheUsersFilesAndWhatIsNotMarkedAndLogsWhatStayed) {
  TestMachine machine(
      {{"App/Tool", ""}, {"App/Settings", ""}, {"App/Saves/Ours", ""}, {"App/Saves/Theirs", ""}});
  Archive archive;
  archive.File("App/Tool")
      .File("App/Settings")
      .Option(FileOption::kRemoveOnUninstall, false)
      .File("App/Saves/Ours");
  EXPECT_EQ(Uninstall(machine, Uninstaller(archive).Log()).status, 0);
  // Saves stays because Theirs is still in it, and Settings because its removal option is off.
  // Tool and Saves/Ours are gone.
  EXPECT_THAT(machine.List("App"), ElementsAre("Saves", "Saves/Theirs", "Settings"));

  std::string log;
  for (const std::string& path : machine.List(TestMachine::kHome)) log += machine.Read("home/user/" + path);
  // Zero bytes between the characters would hide the words from HasSubstr.
  std::erase(log, '\0');
  EXPECT_THAT(log, testing::AllOf(HasSubstr("Tool"), HasSubstr("Saves")));
}

// Only an earlier log of this installer goes with the folder that it is in.
TEST(Uninstall, KeepsAFolderThatHoldsAUsersFileOfTheLogsName) {
  TestMachine machine({{"App/Notes/Install Log", "my own notes"}});
  EXPECT_EQ(Uninstall(machine, Uninstaller(Archive().Folder("App/Notes")).Log()).status, 0);
  EXPECT_EQ(machine.Read("App/Notes/Install Log"), "my own notes");
}

TEST(Uninstall, DoesNotReachThroughALinkThatStandsInAFoldersPlace) {
  TestMachine machine({{"elsewhere/file", "theirs"}});
  machine.PutLink("App/Data", "../elsewhere");
  Uninstall(machine, Uninstaller(Archive().File("App/Data/file")));
  // The read itself goes through the link, so it proves both that the link still stands and that
  // the file behind it was spared.
  EXPECT_EQ(machine.Read("App/Data/file"), "theirs");
}

TEST(Uninstall, RunsOnlyItsOwnActionsAndEndsAtAReportedFailure) {
  TestMachine machine({{"App/Cache", ""}, {"App/Old", ""}, {"App/Skipped", ""}, {"App/Tool", ""}});
  constexpr ActionFlag kOwn = ActionFlag::kRunOnUninstall;
  Archive archive;
  // Deleting Old is not flagged for uninstalling and does not run. GoTo is flagged and jumps to ID
  // 1, past Skipped, where Cache is deleted.
  archive.Delete("App/Old").GoTo(1).Flag(kOwn).File("App/Skipped").Delete("App/Cache").Flag(kOwn).ID(1);
  // Deleting Absent fails, which ends the run with status 1 before Tool is reached.
  archive.Delete("App/Absent").Flag(kOwn).File("App/Tool");
  EXPECT_EQ(Uninstall(machine, Uninstaller(archive)).status, 1);
  EXPECT_THAT(machine.List("App"), ElementsAre("Old", "Skipped", "Tool"));
}

TEST(Uninstall, GoesOnAfterATargetThatTheReplaceRuleSkips) {
  TestMachine machine({{"Prefs", "new"}, {"Prefs saved", "old"}, {"Tool", ""}});
  Archive archive;
  // Prefs exists already and may not be replaced, so the rename has a target that it skips. That
  // must not count as a failure or end the walk before Tool.
  archive.Rename("Prefs saved", "Prefs").Replace(ReplaceRule::kNever);
  archive.Flag(ActionFlag::kRunOnUninstall).Flag(ActionFlag::kGatherFirst).File("Tool");
  EXPECT_EQ(Uninstall(machine, Uninstaller(archive)).status, 0);
  EXPECT_FALSE(machine.Exists("Tool"));
}

TEST(Uninstall, LooksForTheContentsOfAPassedOverFolderWhereTheyWereInstalled) {
  TestMachine machine({{"App/file", "ours"}, {"App/Group/file", "theirs"}});
  Archive archive;
  // The folder is not created at install, so its file lands one level higher, as App/file. That
  // one is removed, and the user's file of the same name inside the real Group stays.
  archive.Folder("App/Group").Option(FileOption::kFolderNotCreated).File("App/Group/file");
  Uninstall(machine, Uninstaller(archive));
  EXPECT_THAT(machine.List("App"), ElementsAre("Group", "Group/file"));
}

TEST(Uninstall, DoesNotTakeAFileForTheInstallFolder) {
  // The file App/App bears the name of the install folder, inside the folder that the default
  // location finds. Tool must still be looked for in the outer App.
  TestMachine machine({{"App/App", "theirs"}, {"App/Tool", ""}});
  Bundle bundle = Uninstaller(
      Archive().File("Tool").DefaultLocation("App", TargetKind::kFolder, SearchLocation::kFirstVolume));
  Uninstall(machine, bundle.Strings(msg::kInstallFolderName.list, {"App"}));
  EXPECT_THAT(machine.List("App"), ElementsAre("App"));
}

// The watch that sends the signal is set up in an installer forked from this process.
class SignalledUninstall : public InAProcessOfItsOwn {};

TEST_F(SignalledUninstall, EndsAtTheNextEntry) {
  TestMachine machine({{"App/first", ""}, {"App/second", ""}, {"App/third", ""}});
  machine.Write(Uninstaller(Archive().File("App/first").File("App/second").File("App/third")));
  // The host sends it at the moment at which something is deleted from the folder.
  const auto signalOnDeletion = [&] {
    // The descriptor stays open on purpose, since closing it would end the watch. F_SETSIG
    // replaces the default SIGIO with SIGTERM, and without DN_MULTISHOT the watch fires once.
    const int folder = open(machine.Path("App").c_str(), O_RDONLY);
    fcntl(folder, F_SETSIG, SIGTERM);
    fcntl(folder, F_NOTIFY, DN_DELETE);
  };
  EXPECT_EQ(machine.Run(TestMachine::kBundle, {.prepare = signalOnDeletion}).status, 1);
  // The deletion of "first" raises the signal, and the walk stops before it touches "second".
  EXPECT_THAT(machine.List("App"), ElementsAre("second", "third"));
}

TEST(Uninstall, EmptiesTheFoldersThatHoldCopiesOfAShadowFolder) {
  TestMachine machine;
  const auto before = machine.Snapshot();
  Archive archive;
  archive.Folder("Shared").Shadow().ID(1).File("Shared/in/file", "x");
  archive.Folder("First").CopyOf(1).Folder("Second").CopyOf(1);
  ASSERT_EQ(machine.Install(archive).status, 0);
  // Without this check an install that made no copies would let the comparison of snapshots pass
  // for nothing.
  ASSERT_EQ(machine.Read("Second/in/file"), "x");
  EXPECT_EQ(Uninstall(machine, Uninstaller(archive)).status, 0);
  EXPECT_EQ(machine.Snapshot(), before);
}

TEST(Uninstall, RemovesNothingWhenNobodyAnswersItsQuestion) {
  TestMachine machine({{"App/Tool", ""}});
  Uninstall(machine, Uninstaller(Archive().File("App/Tool")).Set(OptionBit::kUninstallWithoutAsking, false));
  EXPECT_TRUE(machine.Exists("App/Tool"));
}

}  // namespace
