#include <gmock/gmock.h>

#include "screens/candidate_volumes.h"
#include "screens/easy_screen.h"
#include "screens/progress.h"
#include "support/user_driver.h"

namespace {

using testing::ElementsAre;

enum class Choice { kOne, kSeveral };

auto ListPackage(Choice choice) {
  return [=](PackageRec& package) {
    package.listPackage = true;
    package.mustChoose = true;
    package.multipleChoice = choice == Choice::kSeveral;
    package.listHeader = "Choose those that you need.";
    package.listFooter = "You can add the others later.";
  };
}

void WriteCustomInstaller(TestMachine& machine, Bundle bundle) {
  machine.Write(bundle.Wizard().With([](InstallType& type) { type.defaultInstallChoice = kCustomChoice; }));
}

void ClickLeftOf(UserDriver& user, std::string_view name, int distance) {
  const Rect text = user.Find(name);
  user.ClickAt({text.top + 8, text.left - distance});
}
void ClickBox(UserDriver& user, std::string_view name) { ClickLeftOf(user, name, 15); }
void ClickTriangle(UserDriver& user, std::string_view name) { ClickLeftOf(user, name, 34); }

TEST(ManualSelection, InstallsTheFilesThatAreSelectedAndNoneAfterCancel) {
  Archive archive;
  archive.Package("Drivers").Checked().WithPackage(ListPackage(Choice::kSeveral));
  for (const char* file : {"D/Icon\r", "D/Inkjet", "D/Laser", "D/Plotter"}) archive.File(file, "x").In({1});
  TestMachine machine;
  WriteCustomInstaller(machine, archive);
  UserDriver user(machine);

  user.ClickItem(kEasyInstallButton);
  EXPECT_FALSE(user.IsEnabled("OK"));
  EXPECT_FALSE(user.IsEnabled("Help"));
  EXPECT_FALSE(user.Sees("Icon"));
  user.Click("Select All");
  EXPECT_TRUE(user.IsEnabled("OK"));
  user.Press(kEscapeCharCode);  // which is no answer
  EXPECT_TRUE(user.IsEnabled("OK"));
  EXPECT_NE(user.Front(), gEasyDialog);
  user.Click("Cancel");
  EXPECT_EQ(user.Front(), gEasyDialog);
  EXPECT_FALSE(machine.Exists("D"));

  user.ClickItem(kEasyInstallButton);
  user.Click("Inkjet");
  user.Click("Plotter", cmdKey);
  user.Screenshot("manual-files");
  user.Press(kReturnCharCode);
  user.WaitFor("Quit");
  EXPECT_THAT(machine.List("D"), ElementsAre("Icon\r", "Inkjet", "Plotter"));
  // The bar counts the byte of each file picked, not the block that it takes on the disk.
  user.Do([] { EXPECT_EQ(gProgressMaximum, 2U); });
}

TEST(ManualSelection, ComesBackFromItsHelpAndRefusesAChoiceThatDoesNotFit) {
  constexpr ResID kSomePicture = 1024;
  constexpr ResID kHelpOfPackage1 = 20004;
  Archive archive;
  archive.Package("Atlas").Checked().WithPackage(ListPackage(Choice::kOne));
  archive.File("A/Town", "x").In({1}).File("A/World", std::string(3 << 20, 'x')).In({1});
  const Bytes picture = StockResources().Find("PICT"_os, kSomePicture)->data;
  TestMachine machine;
  WriteCustomInstaller(machine, Bundle(archive).Resource("PICT"_os, kHelpOfPackage1, picture));
  UserDriver user(machine);
  user.Settle();
  user.Do([] { gCandidateHdl.front().freeBytes = 1 << 20; });

  user.ClickItem(kEasyInstallButton);
  user.Click("World");
  const WindowRef list = user.Front();
  user.Click("Help");
  EXPECT_NE(user.Front(), list);
  user.Screenshot("manual-help");
  user.Press(kReturnCharCode);
  EXPECT_EQ(user.Front(), list);

  user.Click("OK");
  user.WaitFor("2 MB");
  user.Screenshot("manual-too-large");
  user.Click("OK");
  EXPECT_EQ(user.Front(), gEasyDialog);
  EXPECT_FALSE(machine.Exists("A"));

  // What the first choice left out is on offer again.
  user.ClickItem(kEasyInstallButton);
  user.Click("Town");
  user.Click("OK");
  user.WaitFor("Quit");
  EXPECT_THAT(machine.List("A"), ElementsAre("Town"));
}

TEST(ManualSelection, OneChoiceAmongPackagesReplacesTheEarlier) {
  Archive archive;
  archive.Package("Language").Checked().WithPackage(ListPackage(Choice::kOne));
  archive.Package("Danish", 1).Package("Welsh", 1).File("L/da", "x").In({1, 2}).File("L/cy", "x").In({1, 3});
  TestMachine machine;
  WriteCustomInstaller(machine, archive);
  UserDriver user(machine);

  user.ClickItem(kEasyInstallButton);
  ClickLeftOf(user, "Danish", -4);
  EXPECT_FALSE(user.IsEnabled("OK"));
  ClickBox(user, "Danish");
  ClickBox(user, "Welsh");
  user.Screenshot("manual-packages");
  user.Click("OK");
  user.WaitFor("Quit");
  EXPECT_THAT(machine.List("L"), ElementsAre("cy"));
}

TEST(ManualSelection, TwoLevelsLeaveOutOnlyWhatNoOtherPackageBrings) {
  Archive archive;
  archive.Package("Fonts").Checked().WithPackage(ListPackage(Choice::kSeveral));
  archive.Package("Serif", 1).WithPackage(ListPackage(Choice::kSeveral)).Package("Sans", 1);
  archive.Package("Basics").Checked();
  archive.File("F/Bold", "x").In({1, 2}).File("F/Italic", "x").In({1, 2}).File("F/Roman", "x").In({1, 2, 4});
  archive.File("F/Narrow", "x").In({1, 3}).File("F/%Mono%", "x").In({1, 2});
  TestMachine machine;
  WriteCustomInstaller(machine, Bundle(archive).Variable("Mono", "Courier"));
  UserDriver user(machine);
  const auto serifIs = [](Disclosure disclosure) { return gPackages[2].disclosure == disclosure; };

  user.ClickItem(kEasyInstallButton);
  ClickBox(user, "Sans");
  ClickTriangle(user, "Serif");
  // The rows of files show the names as the archive has them.
  EXPECT_TRUE(user.Sees("%Mono%"));
  EXPECT_TRUE(serifIs(Disclosure::kExpanded));
  ClickBox(user, "Italic");
  user.Screenshot("manual-two-level");
  ClickTriangle(user, "Serif");
  EXPECT_FALSE(user.Sees("Italic"));
  EXPECT_TRUE(serifIs(Disclosure::kCollapsed));
  user.Click("OK");
  user.WaitFor("Quit");
  EXPECT_THAT(machine.List("F"), ElementsAre("Italic", "Narrow", "Roman"));
}

}  // namespace
