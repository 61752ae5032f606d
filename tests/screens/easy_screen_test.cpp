/*
 * Runs whole installs through the easy and custom screens and judges them by the text shown, the
 * files left on the machine and, now and then, the program's own globals. Product and
 * CustomInstaller supply the usual packages, and the small Point helpers turn a package's name
 * into a place to click in its row. Code that touches the program's state goes through
 * UserDriver::Do. After a run, “Install More” leads back to the screen, which several tests use to
 * check what the next run starts with.
 */
#include "screens/easy_screen.h"

#include <gmock/gmock.h>

#include "install/install_run.h"
#include "platform/ui/host_window.h"
#include "platform/ui/menus.h"
#include "screens/candidate_volumes.h"
#include "screens/destination_screen.h"
#include "screens/package_list.h"
#include "shell/event_suite.h"
#include "shell/support.h"
#include "support/pixels.h"
#include "support/user_driver.h"

namespace {

using testing::AllOf;
using testing::ElementsAre;
using testing::HasSubstr;
using testing::Not;

// Packages are numbered as they are added, with 0 for the whole product: Program 1, Extras 2, Maps
// 3, Sounds 4, the separator 5, Manual 6 and Manual Only 7. The lists given to In rely on this, so
// a package put in between shifts the later numbers. The manual is 3 MB and the other files are
// one byte each, so “MB” in the screen's text tells that the manual is counted.
Archive Product() {
  Archive archive;
  archive.Package("Program").Checked().Description("Disk=1\rThe program itself.");
  archive.Package("Extras").Package("Maps", 1).Package("Sounds", 1).Separator().Package("Manual");
  archive.Package("Manual Only").InPopup();
  archive.File("App/program", "p").In({0, 1}).File("App/maps", "m").In({3}).File("App/sounds", "s").In({4});
  return archive.File("Docs/manual", std::string(3 << 20, 'x')).In({6, 7});
}

// Opens on the custom choice, so a test can click in the package list without using the popup
// first.
Bundle CustomInstaller(const Archive& archive = Product()) {
  return Bundle(archive).Wizard().With([](InstallType& type) { type.defaultInstallChoice = kCustomChoice; });
}

// Finds the row by its name, which must be showing at that moment: a package inside a closed one
// has no row to click.
Point InRow(UserDriver& user, std::string_view name, int h) { return {user.Find(name).top + 8, h}; }
Point Name(UserDriver& user, std::string_view name) { return InRow(user, name, user.Find(name).left + 4); }
Point Triangle(UserDriver& user, std::string_view name) {
  return InRow(user, name, GetListViewBounds(gList).left + 8);
}
Point InfoButton(UserDriver& user, std::string_view name) {
  return InRow(user, name, GetListViewBounds(gList).right - 16);
}

TEST(EasyScreen, InstallsWhatThePopupShowsAndComesBackForMore) {
  TestMachine machine;
  machine.Write(
      Bundle(Product()).Wizard().Set(PrefBit::kOfferUninstall).Set(OptionBit::kUninstallWithoutAsking));
  UserDriver user(machine);
  // The easy choice installs package 0, which the manual does not belong to.
  EXPECT_THAT(user.Text(), AllOf(HasSubstr("Program"), Not(HasSubstr("Manual"))));
  EXPECT_FALSE(user.IsEnabled("Back"));
  user.Screenshot("easy");
  user.Press(kReturnCharCode);
  user.WaitFor("installed successfully");
  user.Screenshot("finished");
  EXPECT_THAT(machine.List("App"), ElementsAre("program"));
  EXPECT_FALSE(machine.Exists("Docs/manual"));

  user.Click("Install More");
  user.Choose("Manual Only");
  user.ClickItem(kEasyInstallButton);
  // The button comes up when the run has ended, so this click also serves as the wait before the
  // file is checked.
  user.Click("Install More");
  EXPECT_TRUE(machine.Exists("Docs/manual"));

  // The bundle's settings offer this choice and drop the question, so the next click removes the
  // files without an alert in between.
  user.Choose("Uninstall");
  user.Screenshot("uninstall");
  user.ClickItem(kEasyInstallButton);
  user.WaitFor("Quit");
  user.Screenshot("uninstalled");
  EXPECT_FALSE(machine.Exists("App/program"));
  user.Click("Quit");
  EXPECT_EQ(user.Finish(), 0);
}

TEST(EasyScreen, TheMouseOpensAndChecksPackages) {
  TestMachine machine;
  machine.Write(CustomInstaller());
  UserDriver user(machine);
  // Extras is still closed, which hides Maps, and the manual is not yet checked, which keeps the
  // size below a megabyte.
  EXPECT_THAT(user.Text(), AllOf(Not(HasSubstr("Maps")), Not(HasSubstr("MB"))));
  user.ClickAt(Name(user, "Manual"));
  EXPECT_THAT(user.Text(), HasSubstr("MB"));

  user.ClickAt(Triangle(user, "Extras"));
  user.ClickAt(InRow(user, "Maps", user.Find("Maps").left - 12));  // its box
  user.Screenshot("custom");
  // A second click on the name takes the check off again, so the manual must not be installed
  // below.
  user.ClickAt(Name(user, "Manual"));

  // Neither a click that ends elsewhere nor one beside the name counts.
  user.Drag(Name(user, "Sounds"), InfoButton(user, "Program"));
  user.ClickAt(InRow(user, "Program", user.Find("Program").left + 200));

  // Closing the parent hides Maps but must not uncheck it: its file is expected after the run.
  user.ClickAt(Triangle(user, "Extras"));
  EXPECT_FALSE(user.Sees("Maps"));
  user.ClickItem(kEasyInstallButton);
  user.WaitFor("installed successfully");
  EXPECT_THAT(machine.List("App"), ElementsAre("maps", "program"));
  EXPECT_FALSE(machine.Exists("Docs/manual"));

  // What one run has passed over needs its room in the next.
  user.Click("Install More");
  user.ClickAt(Name(user, "Manual"));
  EXPECT_THAT(user.Text(), HasSubstr("MB"));
}

TEST(EasyScreen, TheBoxColumnChecksTopLevelPackagesAlone) {
  TestMachine machine;
  machine.Write(CustomInstaller());
  UserDriver user(machine);
  // The box column lies just before the names of the top level; a nested box lies beyond it.
  const auto boxColumn = [&](std::string_view name) {
    return InRow(user, name, GetListViewBounds(gList).left + 18 + 4);
  };
  // Of the three clicks that follow, the one on Sounds hits no box, as its own lies further right.
  // Manual becomes checked and Program unchecked, so the run leaves the manual and no App folder.
  user.ClickAt(Triangle(user, "Extras"));
  user.ClickAt(boxColumn("Sounds"));
  user.ClickAt(boxColumn("Manual"));
  user.ClickAt(boxColumn("Program"));
  user.ClickItem(kEasyInstallButton);
  user.WaitFor("installed successfully");
  EXPECT_FALSE(machine.Exists("App"));
  EXPECT_TRUE(machine.Exists("Docs/manual"));
}

TEST(EasyScreen, TheListHasItsBoxesInATranslatedInstaller) {
  TestMachine machine;
  constexpr int kFrench = 1;
  setenv("LANGUAGE", "fr", 1);
  Bundle bundle = CustomInstaller().Translate(Translation(kFrench).LocalizedFileIn("fr"));
  // The localized file holds an empty resource map, so whatever draws the boxes has to come from
  // elsewhere.
  machine.Write(bundle.File("Resources/fr/Localized.rsrc", AsText(*ResourceMap().Serialize())));
  UserDriver user(machine);
  const auto box = [&](std::string_view name) { return InRow(user, name, user.Find(name).left - 18); };
  const Point checked = box("Program");
  const Point unchecked = box("Manual");
  const Image picture = user.Capture();
  // Program starts checked and Manual does not. Were the boxes missing, both points would show
  // plain background and be equal.
  EXPECT_NE(PixelAt(picture, checked), PixelAt(picture, unchecked));
}

TEST(EasyScreen, TheInfoSheetDescribesAPackageWithoutTheAuthorsNote) {
  TestMachine machine;
  machine.Write(CustomInstaller());
  UserDriver user(machine);
  user.ClickAt(InfoButton(user, "Program"));
  // The description's first line, “Disk=1”, ends at the carriage return and must be left out of
  // the sheet.
  EXPECT_THAT(user.Text(), AllOf(HasSubstr("The program itself."), Not(HasSubstr("Disk="))));
  user.Screenshot("package-info");
  // Closes the sheet, so that the next click reaches the list.
  user.Press(kReturnCharCode);
  user.ClickAt(InfoButton(user, "Manual"));
  // Manual has no description, so its sheet is checked for the name and for the size, which comes
  // from its file of 3 << 20 bytes.
  EXPECT_THAT(user.Text(), AllOf(HasSubstr("“Manual”"), HasSubstr("3 MB")));
}

TEST(EasyScreen, ThePopupNamesItsChoicesAsTheInstallerSays) {
  // Starts a fresh machine and program for each bundle and returns the popup's items. The menu is
  // read inside Do, while the program is running, and its items are counted from 1 but stored from
  // 0.
  const auto popup = [](const Bundle& bundle) {
    TestMachine machine;
    machine.Write(bundle);
    UserDriver user(machine);
    user.WaitFor("Install");
    std::vector<std::string> items;
    user.Do([&] {
      const MenuRef menu = GetControlPopupMenuHandle(gEasyCustomPopMenu);
      for (int item = 1; item <= CountMenuItems(menu); ++item)
        items.push_back(ToUTF8(menu->items[item - 1].text));
    });
    return items;
  };
  const auto removes = [](InstallType& type) { type.installKind = InstallKind::kOtherWording; };
  EXPECT_THAT(popup(Bundle(Product()).Wizard().With(removes)),
              ElementsAre("Easy Remove", "Custom Remove", "Manual Only"));

  Archive named;
  // The name of package 0 takes the place of “Easy Install” in the popup. The accented letter
  // checks that it comes through the conversion to UTF-8 whole.
  named.WithPackage([](PackageRec& everything) { everything.name = "Tout le logiciel, café compris"; });
  named.Package("Program").File("App/program").In({0, 1});
  EXPECT_THAT(popup(Bundle(named).Wizard()), ElementsAre("Tout le logiciel, café compris", "Custom Install"));
}

TEST(EasyScreen, OnePackageModeRefusesASecond) {
  TestMachine machine;
  machine.Write(CustomInstaller().Set(FlowFlag::kSinglePackage));
  UserDriver user(machine);
  // Program is checked from the start, so this is the second package. It must be refused and
  // Program must stay checked.
  user.ClickAt(Name(user, "Manual"));
  user.WaitFor("Only one package");
  user.Click("OK");
  user.ClickItem(kEasyInstallButton);
  user.WaitFor("installed successfully");
  EXPECT_THAT(machine.List("App"), ElementsAre("program"));
  EXPECT_FALSE(machine.Exists("Docs/manual"));
}

TEST(EasyScreen, AFullDiskStopsEasyAtOnceAndCustomAtInstall) {
  TestMachine machine;
  machine.Write(Bundle(Product()).Wizard());
  UserDriver user(machine);
  user.Settle();
  user.Do([] {
    // Both fields are set, as together they describe the free room. 100 bytes have to count as too
    // little even though the easy choice holds a file of one byte. EDInstallButton then makes the
    // screen judge the room again.
    gCandidateHdl.front().freeBytes = 100;
    gCandidateHdl.front().over4GB = false;
    EDInstallButton();
  });
  EXPECT_THAT(user.Text(), AllOf(HasSubstr("not enough free space"), Not(HasSubstr("Program"))));
  user.Screenshot("disk-full");
  // With no room, Return must not start a run; the easy screen has to stay in front.
  user.Press(kReturnCharCode);
  EXPECT_EQ(user.Front(), gEasyDialog);

  // The custom choice holds the message back until Install is clicked, since the user can still
  // uncheck packages.
  user.Choose("Custom Install");
  EXPECT_FALSE(user.Sees("not enough free space"));
  user.ClickItem(kEasyInstallButton);
  user.WaitFor("not enough free space");
  user.Screenshot("disk-full-alert");
  user.Click("OK");
  EXPECT_EQ(user.Front(), gEasyDialog);
  EXPECT_FALSE(machine.Exists("App"));
}

TEST(EasyScreen, WithoutTheCopyrightLineTheSizesStayInEveryChoice) {
  TestMachine machine;
  machine.Write(Bundle(Product()).Wizard().Set(PrefBit::kNoCopyrightLine));
  UserDriver user(machine);
  // Goes through every kind of choice, as each fills the screen in its own way; the streamed name
  // tells which one failed.
  for (const std::string_view choice : {"Easy Install", "Custom Install", "Manual Only"}) {
    user.Choose(choice);
    EXPECT_THAT(user.Text(), AllOf(HasSubstr("Space required:"), Not(HasSubstr("Quennelbry Installer"))))
        << choice;
  }
}

TEST(EasyScreen, ASelectionOfFourGigabytesDoesNotFitOnOne) {
  // Exactly 4 GB, which would count as nothing in 32 bits.
  const auto huge = [](FileItemRec& file) { file.dataLength = file.rsrcLength = uint32_t{1} << 31; };
  Archive archive;
  archive.Package("Program").Checked().File("App/huge").In({0}).With(huge);
  TestMachine machine;
  machine.Write(Bundle(archive).Wizard());
  UserDriver user(machine);
  user.Settle();
  user.Do([] {
    gCandidateHdl.front().freeBytes = uint64_t{1} << 30;
    gCandidateHdl.front().over4GB = false;
    EDInstallButton();
  });
  EXPECT_THAT(user.Text(), HasSubstr("not enough free space"));
  EXPECT_FALSE(user.IsEnabled("Install"));
}

TEST(EasyScreen, ExternalCodeCanPutAnotherButtonInThePlaceOfInstall) {
  Bundle bundle = WithProbe(Product().Code("Probe.bundle", 0, 0, kProbeGoBack));
  bundle.With([](InstallType& type) { type.installButtonCodeMask.Set(0); });
  TestMachine machine;
  // The screen for the destination comes first in this mode, which gives the probe's step back
  // somewhere to lead.
  machine.Write(bundle.Wizard(DestinationMode::kVolumesAndFolder));
  UserDriver user(machine);
  user.Click("Continue");
  EXPECT_EQ(user.Front(), gEasyDialog);
  user.ClickItem(kEasyInstallButton);
  EXPECT_EQ(user.Front(), gDestinationDialog);
  EXPECT_FALSE(machine.Exists("App"));
}

TEST(EasyScreen, ExternalCodeCanAnswerAClickByCheckingAnotherPackage) {
  Archive archive;
  // Program is package 1 and Library package 2. Library's file is 3 MB, so “MB” appears as soon as
  // Library is checked, although the click below is on Program.
  archive.Package("Program").Package("Library").File("App/program", "p").In({1});
  Bundle bundle = CustomInstaller(archive.File("App/library", std::string(3 << 20, 'x')).In({2}));
  TestMachine machine;
  machine.Write(AddProbe(bundle.Variable("Insist"), "PackChangedXcod.bundle"));
  UserDriver user(machine);
  EXPECT_FALSE(user.Sees("MB"));
  user.ClickAt(Name(user, "Program"));
  EXPECT_TRUE(user.Sees("MB"));
  user.ClickItem(kEasyInstallButton);
  user.WaitFor("installed successfully");
  EXPECT_THAT(machine.List("App"), ElementsAre("library", "program"));
}

TEST(EasyScreen, TheSelectionStaysAsItIsWhileARunLeavesTheScreenUp) {
  Archive archive = Product();
  TestMachine machine;
  // The script belongs to Program and the jump leads back to it, so the run goes round until the
  // test ends. That leaves time for a click during the run.
  machine.Write(CustomInstaller(archive.Script("sleep 0.02").In({1}).ID(7).GoTo(7).In({1})));
  UserDriver user(machine);
  const Point program = Name(user, "Program");
  // Keeps the easy screen up while the run goes on, so that there is still a list to click in.
  user.Do([] { gUSBInstaller = true; });
  user.ClickItem(kEasyInstallButton);
  user.WaitUntil(InstallIsRunning);
  user.ClickAt(program);
  // The condition counts its own calls and holds at the third, which lets the program go round a
  // few times before the check state is read.
  user.WaitUntil([looks = 0]() mutable { return ++looks > 2; });  // the run has taken the click by then
  EXPECT_EQ(gPackages[1].checkState, CheckState::kOn);
}

TEST(EasyScreen, LongListsAreCutShortOrScrolled) {
  Archive archive;
  for (int i = 1; i <= 40; ++i) {
    // Each module belongs to package 0 and to its own number, so the easy choice lists all of them
    // and the custom list can install them one by one.
    archive.Package("Module " + std::to_string(i)).File(std::to_string(i), "x").In({0, i});
  }
  TestMachine machine;
  machine.Write(
      Bundle(archive.Package("Last").Checked().File("last").In({41})).Wizard().Set(PrefBit::kListWithItem2));
  UserDriver user(machine);
  EXPECT_THAT(user.Text(), AllOf(HasSubstr("and more"), Not(HasSubstr("Module 40"))));
  user.Screenshot("easy-long");

  user.Choose("Custom Install");
  // Last is the 41st row, too far down for a list that starts at the top.
  EXPECT_FALSE(user.Sees("Last"));
  user.ClickItem(kEasyInstallButton);
  user.Click("Install More");
  // After a run the list scrolls to the first checked package, and here Last is the one that is
  // checked.
  EXPECT_TRUE(user.Sees("Last"));
  user.Click("Select All");
  user.Screenshot("custom-long");
  user.ClickItem(kEasyInstallButton);
  user.WaitFor("Quit");
  EXPECT_TRUE(machine.Exists("40"));
}

// Sixteen rows show whole, and the seventeenth in part.
TEST(EasyScreen, AfterARunTheFirstCheckedPackageIsTheLastRowThatShows) {
  for (const int checked : {16, 40}) {
    Archive archive;
    for (int row = 0; row <= 40; ++row) {
      // Rows count from 0 but packages from 1, as 0 is the whole product. So row 16 is package 17.
      archive.Package("Module " + std::to_string(row)).File(std::to_string(row), "x").In({0, row + 1});
      if (row == checked) archive.Checked();
    }
    TestMachine machine;
    machine.Write(CustomInstaller(archive));
    UserDriver user(machine);
    // The bottom lies one past the last row, so 17 means rows 0 to 16. If the list's height
    // changes, 16 is no longer the row at the edge and the cases above need other numbers.
    ASSERT_EQ(GetListVisibleCells(gList).bottom, 17);
    user.ClickItem(kEasyInstallButton);
    user.Click("Install More");
    // For row 40 the list must have scrolled until its bottom is 41; for row 16 it is still 17.
    EXPECT_EQ(GetListVisibleCells(gList).bottom - 1, checked);
  }
}

}  // namespace
