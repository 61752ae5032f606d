// Actions at their places in the catalog, in the running program.
#include <gmock/gmock.h>
#include <unistd.h>

#include <thread>

#include "actions/edit_text.h"
#include "actions/finishing.h"
#include "archive/variables.h"
#include "platform/files/volumes.h"
#include "support/loaded_catalog.h"
#include "support/test_machine.h"
#include "support/user_driver.h"

namespace {

using testing::ElementsAre;

// The opener is not waited for, so it may start after the installer has ended.
std::vector<std::vector<std::string>> OpenerCalls(const TestMachine& machine, size_t count) {
  for (int tries = 0; tries < 3000 && machine.CommandCalls("xdg-open").size() < count; ++tries) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return machine.CommandCalls("xdg-open");
}

TEST(CatalogFlow, ConditionsJumpsAndStopsDecideWhatIsInstalled) {
  TestMachine machine;
  Archive archive;
  archive.Find("Old").Flag(ActionFlag::kReportFailure, false).ID(1);
  archive.File("found").IfSucceeded(1).File("not found").IfFailed(1);
  archive.SetVariable("V", "never").IfSucceeded(1).ID(2).File("after one that did not run").IfFailed(2);
  archive.SetVariable("V", "fresh").TestVariable("V", VariableTest::kEqual, "fresh").ID(3);
  archive.GoTo(4).IfSucceeded(3).File("jumped over").File("%V%").ID(4);
  archive.Stop().File("beyond the stop");
  EXPECT_EQ(machine.Install(Bundle(archive).Variable("V")).status, 0);
  EXPECT_THAT(machine.List(), testing::IsSupersetOf({"fresh", "not found"}));
  for (const char* name : {"found", "after one that did not run", "jumped over", "beyond the stop"}) {
    EXPECT_FALSE(machine.Exists(name)) << name;
  }
}

TEST(CatalogFlow, ALoopMayWaitForAnyNumberOfRoundsButNotForAUserWhoIsNotThere) {
  constexpr int kRounds = 1200;
  TestMachine machine({{"countdown", std::string(kRounds, 'x')}});
  Archive wait;
  wait.EditText("countdown", int(EditMode::kDelete), "x").Flag(ActionFlag::kReportFailure, false).ID(1);
  EXPECT_EQ(machine.Install(wait.GoTo(1).IfSucceeded(1).File("after")).status, 0);
  EXPECT_EQ(machine.Read("countdown"), "");

  Archive ask;
  ask.Message("Plug in the key.").ID(1).Find("key").Flag(ActionFlag::kReportFailure, false).ID(2);
  EXPECT_EQ(machine.Install(ask.GoTo(1).IfFailed(2), {.clockRate = 100}).status, 1);
}

// Goes round for ever, and depends on nothing outside the catalog. N grows by one "x" every ten jumps back.
Bundle EndlessLoop() {
  Archive archive;
  archive.File("App/Tool").SetVariable("M", "").ID(1).SetVariable("M", "%M%x").ID(2);
  archive.TestVariable("M", VariableTest::kEqual, std::string(10, 'x')).ID(3).GoTo(2).IfFailed(3);
  archive.SetVariable("N", "%N%x").GoTo(1).File("App/never");
  return Bundle(archive).Variable("M").Variable("N");
}

TEST(CatalogFlow, AnEndlessLoopWaitsForAStopWhereSomebodyCanPressOne) {
  TestMachine machine;
  // Nobody can: the run is unattended, or has no display.
  EXPECT_EQ(machine.Install(EndlessLoop()).status, 1);
  machine.Install(EndlessLoop().Wizard().Set(ScreenFlag::kNoEasyCustom), {.clockRate = 200});
  EXPECT_FALSE(machine.Exists("App/Tool"));

  machine.Write(EndlessLoop().Wizard());
  UserDriver user(machine);
  user.Click("Install");
  constexpr size_t kRounds = 150;  // 1,500 jumps back
  user.WaitUntil([] { return VarName2Value("N").text().size() >= kRounds; });
  user.Click("Stop");
  user.WaitFor("Continue");
  user.Click("Stop");
  user.WaitFor("Easy Install");
  EXPECT_FALSE(machine.Exists("App/Tool"));
}

TEST(CatalogFlow, AnActionReachesAnInstalledItemUnderTheNameThatItGot) {
  TestMachine machine;
  Archive archive;
  archive.File("App/%V%", "1").ID(1).File("App/A name of more than thirty-one characters", "2").ID(2);
  archive.Rename("App/", "first").TargetOf(1).Rename("App/", "second").TargetOf(2);
  archive.EditText("App/first", 2, "", " of %V%");
  EXPECT_EQ(machine.Install(Bundle(archive).Variable("V", "Tool")).status, 0);
  EXPECT_THAT(machine.List("App"), ElementsAre("first", "second"));
  EXPECT_EQ(machine.Read("App/first"), "1 of Tool");
}

TEST(CatalogFlow, InstallLocationsServeAsPlacesToSearchAndToMoveTo) {
  TestMachine machine({{"etc/xdg/Prefs", "old"}});
  Archive archive;
  archive.File("Face")
      .At(9)
      .Move("Prefs", MoveCode(9 + kMoveToLocationBias))
      .SearchIn(SearchLocation(10 + kSearchLocationBias));
  EXPECT_EQ(machine.Install(Bundle(archive).Location(9, "font"_os).Location(10, "pref"_os)).status, 0);
  EXPECT_THAT(machine.List("usr/local/share/fonts"), ElementsAre("Face", "Prefs"));
}

TEST(CatalogFlow, AReportedFailureEndsTheRunAndLosesNoFileThatActionsHaveMoved) {
  TestMachine machine({{"App/Prefs saved", "mine"}});
  Archive archive;
  archive.File("App/Tool")
      .File("App/Prefs", "default")
      .Delete("App/Prefs")
      .Rename("App/Prefs saved", "Prefs");
  const RunResult result = machine.Install(archive.Delete("App/Absent"));
  EXPECT_EQ(result.status, 1);
  EXPECT_THAT(result.errors, testing::HasSubstr("Absent"));
  EXPECT_THAT(machine.List("App"), ElementsAre("Prefs"));
  EXPECT_EQ(machine.Read("App/Prefs"), "mine");
}

TEST(CatalogFlow, AURLReachesTheOpenerAsOneLiteralArgument) {
  TestMachine machine;
  machine.AddCommand("xdg-open");
  EXPECT_EQ(machine.Install(Archive().LaunchURL("--help")).status, 1);
  const std::string url = "http://example.invalid/a b?x=$(id);`id`&y='\"";
  EXPECT_EQ(machine.Install(Archive().File("Tool").LaunchURL(url)).status, 0);
  EXPECT_THAT(OpenerCalls(machine, 1), ElementsAre(ElementsAre(url)));
}

// With a display and an opener there is a Finder.
const RunOptions kOnADesktop = {.clockRate = 20, .prepare = [] {
                                  setenv("DISPLAY", ":unused", 1);
                                  setenv("QT_QPA_PLATFORM", "offscreen", 1);
                                }};

TEST(Finishing, ActivatesFontsAndOpensWhatIsMarked) {
  TestMachine machine({{"Manual", ""}});
  machine.AddCommand("xdg-open");
  machine.AddCommand("fc-cache");
  Archive archive;
  archive.Folder("App").Flag(ItemFlag::kOpenAfterInstall).File("App/Tool");
  archive.File("App/A read-me with more than thirty-one characters").Flag(ItemFlag::kOpenAfterInstall);
  archive.File("Plain").At(9).File("Bold").At(9).Find("Manual").Flag(ItemFlag::kOpenAfterInstall);
  EXPECT_EQ(machine.Install(Bundle(archive).Location(9, "font"_os), kOnADesktop).status, 0);

  EXPECT_THAT(machine.CommandCalls("fc-cache"),
              ElementsAre(ElementsAre(machine.Path("usr/local/share/fonts"))));
  EXPECT_THAT(OpenerCalls(machine, 3),
              testing::UnorderedElementsAre(
                  ElementsAre(machine.Path("App")), ElementsAre(machine.Path("Manual")),
                  ElementsAre(machine.Path("App/A read-me with more than thirty-one characters"))));
}

TEST(Finishing, WithoutAFinderEachMarkedFolderJoinsTheOpenChainOnce) {
  TestMachine machine;
  Archive archive;
  archive.Folder("A").Flag(ItemFlag::kOpenAfterInstall).Folder("B").Flag(ItemFlag::kOpenAfterInstall);
  ASSERT_EQ(LoadCatalog(archive), noErr);
  for (FileItemRec& folder : gfFiles) {
    folder.SetInstalledFolder(machine.Folder(folder.name));
    folder.flags.Set(ItemFlag::kCreated);
  }
  OpenInstalledFolders();
  OpenInstalledFolders();
  EXPECT_EQ(GetOpenFolderChain(LMGetBootDrive()).value_or(0), machine.Folder("A").dirID);
  EXPECT_EQ(machine.Info("A").extendedInfo.frOpenChain, machine.Folder("B").dirID);
  EXPECT_EQ(machine.Info("B").extendedInfo.frOpenChain, 0);
}

TEST(Finishing, AKernelExtensionGoesToRootButWhatItsLinksLeadToDoesNot) {
  if (geteuid() != 0) GTEST_SKIP() << "Only root can give files away.";
  TestMachine machine({{"Driver.kext/in/file", ""}, {"outside/file", ""}});
  machine.PutLink("Driver.kext/link", "../outside");
  for (const char* path : {"Driver.kext/in/file", "outside", "outside/file"})
    FSSetOwner(machine.Spec(path), 1234, 1234);
  machine.AddCommand("xdg-open");
  const Bundle bundle = Bundle(Archive().File("Driver.kext/new")).Set(PrivilegeFlag::kRunPrivileged);
  EXPECT_EQ(machine.Install(bundle, kOnADesktop).status, 0);
  EXPECT_EQ(machine.Info("Driver.kext/in/file").permissions.userID, 0);
  EXPECT_EQ(machine.Info("outside").permissions.userID, 1234);
  EXPECT_EQ(machine.Info("outside/file").permissions.userID, 1234);
}

}  // namespace
