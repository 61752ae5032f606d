#include "install/support.h"
#include "platform/files/folders.h"
#include "shell/run_state.h"
#include "support/user_driver.h"

namespace {

constexpr int kFontsLocation = 2;

TEST(InstallRun, GoToAndStopSteerTheWalk) {
  TestMachine machine;
  const Archive archive =
      Archive().File("App/1").GoTo(7).File("App/2").File("App/3").ID(7).Stop().File("App/4");
  ASSERT_THAT(machine.Install(archive), Succeeded());
  EXPECT_THAT(machine.List("App"), ElementsAre("1", "3"));
}

TEST(InstallRun, EntriesGoWhereTheirLocationSays) {
  constexpr int kUserSelector = 4;
  TestMachine machine;
  Archive archive;
  archive.Package("Extras").Folder("App/Not chosen").ID(1).In({1});
  archive.File("App/for all").At(kFontsLocation).File("App/for one").At(kFontsLocation, kUserSelector);
  archive.File("App/at the root").At(int(LocationKind::kFirstVolumeRoot));
  archive.Folder("guest").MergeInto(1).File("guest/file");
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
  user.CancelChooser();
  user.Click("Continue");
  user.ChoosePath(machine.Path("chosen"));
  user.Click("Quit");
  EXPECT_EQ(user.Finish(), 0);
  EXPECT_THAT(machine.List("chosen"), ElementsAre("file"));
}

TEST(InstallRun, ProductsOwnFolderHoldsEverythingAndGoesWithAFailure) {
  const auto bundle = [](const Archive& archive) { return Bundle(archive).Strings(10000, {"Product"}); };
  TestMachine machine;
  machine.Install(bundle(Archive().File("file").FailingStop()));
  EXPECT_FALSE(machine.Exists("Product"));
  ASSERT_THAT(machine.Install(bundle(Archive().File("file"))), Succeeded());
  EXPECT_THAT(machine.List("Product"), ElementsAre("file"));
}

TEST(InstallRun, RunThatEndsBeforeItsFirstEntryIsNoSuccess) {
  const auto font = [] { return Archive().File("font").At(kFontsLocation); };
  const auto bundle = [](const Archive& archive) {
    return Bundle(archive).Location(kFontsLocation, kFontsFolderType);
  };
  const auto custom = [](InstallType& settings) { settings.defaultInstallChoice = kCustomChoice; };
  TestMachine machine;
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
  EXPECT_FALSE(gNeedRestart);
  user.Click("Install More");
  user.Click("Install");
  user.Click("Replace");
  user.WaitFor("Restart");
  EXPECT_TRUE(gNeedRestart);
}

}  // namespace
