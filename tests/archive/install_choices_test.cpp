/*
 * Builds small archives, opens each with its Easy/Custom screen and checks the popup, the package
 * list, the check marks and the selected size. The Choices constructor loads the archive and then
 * makes the dialog and the popup, which fill globals such as gPackages, gPackIndexes and
 * gEasyItem. The helpers Popup and Checks turn that state into short strings for comparison.
 * Package 0 is the Easy Install one, so the packages an archive adds are numbered from 1,
 * separators included. The size is kept between calls, and Size forces it to be counted again.
 */
#include "archive/install_choices.h"

#include "archive/language.h"
#include "archive/selection.h"
#include "archive/selection_size.h"
#include "platform/ui/host_window.h"
#include "platform/ui/menus.h"
#include "screens/easy_screen.h"
#include "support/opened_installer.h"

namespace {

using testing::ElementsAre;

constexpr int kUnmet = 0;  // the number of a requirement
constexpr uint64_t kBlock = 4096;
// Added once to a selection that needs space; an empty selection has size 0 without it.
constexpr uint64_t kSlack = 8 * kBlock;

void Unmet(PackageRec& package) { package.gestaltMask.Set(kUnmet); }
void AsList(PackageRec& package) { package.listPackage = true; }

// With its Easy/Custom screen made, but not shown.
class Choices : public OpenedInstaller {
 public:
  // The requirement gets number 0, which kUnmet relies on, so a bundle passed in must not bring
  // one of its own.
  explicit Choices(Bundle bundle) : OpenedInstaller(bundle.Requirement("QDRW"_os, GestaltTest::kEqual, 0)) {
    // Qt reads this when its application object is made, so it has to be set before the dialog is
    // created.
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    // An ASSERT cannot be used in a constructor, as it returns from the function.
    EXPECT_EQ(LoadArchive(), noErr);
    // Fixes the language whatever the user's settings are, so that a file for language 2 alone is
    // left out.
    gLanguageCode = kLanguageIDBase;
    CreateEasyDialog();
    CreateInstallPopup(false);
  }
};

std::string Popup() {
  MenuRef menu = GetControlPopupMenuHandle(gEasyCustomPopMenu);
  std::string items;
  // Menu items count from 1, the vector behind them from 0.
  for (int item = 1; item <= CountMenuItems(menu); ++item) {
    items += item == gEasyItem        ? "(easy)"
             : item == gCustomItem    ? "(custom)"
             : item == gUnInstallItem ? "(uninstall)"
                                      : ToUTF8(menu->items[item - 1].text);
  }
  return items;
}

// A digit for each package.
std::string Checks() {
  std::string states;
  // The states are 0 for off, 1 for on and 2 for partly on, and the first digit is the Easy
  // Install package.
  for (const PackageRec& package : gPackages) states += char('0' + int(package.checkState));
  return states;
}

uint64_t Size(SizeQuery query = {.easyInstall = true}) {
  // Without this, GetSelectedSize returns the size it kept from the last count.
  gRecalcSelSize = true;
  query.blockSize = kBlock;
  return GetSelectedSize(query);
}

TEST(InstallChoices, ThePopupOffersOnlyWhatThereIs) {
  // Cases that extend this archive copy it first, because the builder's methods change the object
  // they are called on.
  const Archive easy = Archive().File("A");
  const auto uninstalls = [](const Archive& archive) {
    return Bundle(archive).Set(PrefBit::kOfferUninstall);
  };
  const std::pair<Bundle, const char*> cases[] = {
      {easy, "(easy)"},
      {Archive().NoPackages().File("A"), "(easy)"},
      {Archive(easy).Package("P").WithPackage(Unmet), "(easy)"},
      {Archive().Package("P").File("A").In({1}), "(custom)"},
      {Archive().Package("P").InPopup().File("A").In({1}), "P"},
      {uninstalls(Archive(easy).Package("Nested", 1)), "(easy)(uninstall)"},
      {uninstalls(
           Archive(easy).Package("P").InPopup().Separator().InPopup().Package("Q").Package("R").InPopup()),
       "(easy)(custom)P-R(uninstall)"},
  };
  for (const auto& [bundle, items] : cases) {
    const Choices choices(bundle);
    EXPECT_EQ(Popup(), items);
  }
  // Uses the globals that the last case left, so that case has to stay last. Its items are easy,
  // custom, P, the separator and R, and R is package 4 because Q, which is not in the popup, still
  // has a number.
  EXPECT_EQ(MenuItem2PackIndex(5), 4);
}

TEST(InstallChoices, UninstallNeverBecomesTheDefault) {
  Bundle bundle = Bundle(Archive().File("A").Package("Nested", 1)).Set(PrefBit::kOfferUninstall);
  // The same packages give "(easy)(uninstall)" above, so there is no custom item for this setting
  // to select.
  const Choices choices(
      bundle.With([](InstallType& settings) { settings.defaultInstallChoice = kCustomChoice; }));
  EXPECT_EQ(CurrentInstallChoice(), gEasyItem);
}

TEST(InstallChoices, TheListHasTopLevelRowsAndNoStraySeparators) {
  Archive archive =
      Archive().Separator().Package("2").Package("3", 1).Separator().Package("5").WithPackage(Unmet);
  archive.Separator().Package("7").InPopup().Package("8").Separator().File("A").In({0, 8});
  {
    const Choices choices(archive);
    // Separator 1 has no row before it, 3 is nested, 5 is not for this machine, 6 would follow
    // separator 4 directly, and 7 is in the popup. The separator at the end stays.
    EXPECT_THAT(gPackIndexes, ElementsAre(2, 4, 8, 9));
    EXPECT_THAT(gEasyList, ElementsAre(0, 3, 8));
  }
  const Choices choices(Bundle(archive).Set(PrefBit::kEasyPackageInList));
  // With package 0 as a row, separator 1 has something to separate and is kept.
  EXPECT_THAT(gPackIndexes, ElementsAre(0, 1, 2, 4, 8, 9));
}

TEST(InstallChoices, AFolderThatIsNotForThisMachineTakesItsContentsOutOfEasy) {
  const Choices choices(Archive()
                            .Package("P")
                            .Folder("F")
                            .Requires({kUnmet})
                            .File("F/A")
                            .File("B")
                            .File("C")
                            .In({1})
                            .File("D")
                            .Languages({2}));
  std::string easy;
  // The names run together, so one comparison shows both what is missing and what is too much. F/A
  // fails through its folder, C belongs to package 1 alone, and D is for another language.
  for (const FileItemRec& item : gfFiles) easy += FileSatisfiesEasyCriteria(item) ? item.name.view() : "";
  EXPECT_EQ(easy, "B");
}

TEST(InstallChoices, APackageItemChecksItsFamilyAndCustomGetsItsDefaultsBack) {
  Archive archive =
      Archive().File("A").Package("1").Package("2", 1).Checked().Package("3", 1).Package("4", 2).InPopup();
  const Choices choices(archive.Package("5", 3).Package("6").Checked().Package("7", 1));
  constexpr int kPackageItem = 3;
  // Every package above it back to the top level is partly checked, the enclosing one's siblings too.
  ResetCheckedPackages(gEasyItem, kPackageItem);
  // Item 3 is package "4", after easy and custom. It and "5" inside it are on, while "1", "2" and
  // "3" are partly on.
  EXPECT_EQ(Checks(), "02221100");
  // The rows are "1" and "6": "2" is nested in a closed row, and "7" is not checked by default.
  ResetCheckedPackages(kPackageItem, gCustomItem);
  EXPECT_EQ(Checks(), "00000010");
  // A detour over Easy must not lose the custom choices.
  ResetCheckedPackages(gCustomItem, gEasyItem);
  ResetCheckedPackages(gEasyItem, gCustomItem);
  EXPECT_EQ(Checks(), "00000010");
  // An open row's nested packages are rows of their own.
  gPackIndexes.insert(gPackIndexes.begin() + 1, {2, 3});
  // Going through the package item overwrites the checks, so the defaults are applied again, now
  // to the rows 1, 2, 3 and 6. Package "2" gets its check back because it has a row.
  ResetCheckedPackages(gCustomItem, kPackageItem);
  ResetCheckedPackages(kPackageItem, gCustomItem);
  EXPECT_EQ(Checks(), "00100010");
}

TEST(SelectionSize, CountsWholeBlocksAndWhatIsWrittenTwice) {
  const Archive target = Archive().File("Target").ID(1);
  // Each fork is rounded up by itself: one byte and kBlock + 1 bytes take 1 + 2 blocks. The folder
  // S costs its one file, the shadow and two copies, so 4. For the update file, the version counts
  // as a size: 2 * kBlock + 1 takes three blocks, and its own byte a fourth.
  const std::pair<Archive, uint64_t> cases[] = {
      {Archive().File("A", "1").ResourceFork(Bytes(kBlock + 1)), 3},
      {Archive().File("A", "1").Shadow(), 2},
      {Archive(target).File("A", "1").MergeInto(1), 2},
      {Archive(target).File("A", "1").MergeInto(1).Shadow(), 3},
      {Archive().Folder("S").ID(1).Shadow().File("S/A", "1").Folder("B").CopyOf(1).Folder("C").CopyOf(1), 4},
      {Archive().File("Patch", "1").Type(kUpdateFileType, kUpdateFileCreator).Version(2 * kBlock + 1), 4},
  };
  for (const auto& [archive, blocks] : cases) {
    const Choices choices(archive);
    EXPECT_EQ(Size(), blocks * kBlock + kSlack);
  }
}

TEST(SelectionSize, FollowsTheCheckedPackagesAndIsKeptUntilTheyChange) {
  Archive archive = Archive().Package("1").WithPackage([](PackageRec& package) { package.extraSize = 5; });
  archive.Package("2")
      .WithPackage(AsList)
      .File("A", "abc")
      .In({1})
      .File("B", "de")
      .In({1, 2})
      .Delete("C")
      .In({1});
  const Choices choices(archive);
  EXPECT_EQ(Size({}), 0U);
  gPackages[1].checkState = CheckState::kOn;
  // Still the kept size, although a package has been checked since.
  EXPECT_EQ(GetSelectedSize({}), 0U);
  // One block each for A and B, none for the deletion, and the package's extra 5 bytes unrounded.
  EXPECT_EQ(Size({}), 2 * kBlock + kSlack + 5);
  // These are the 3 + 2 bytes of the two files; the extra size, also 5, is not in it.
  EXPECT_EQ(gInstallSize, 5U);
  gPackages[2].checkState = CheckState::kOn;  // its files are counted when they are picked
  // B is in package 1 too, but its checked list package takes it out of the count.
  EXPECT_EQ(Size({}), kBlock + kSlack + 5);
  EXPECT_EQ(gFileInstallCount, 1U);
}

TEST(SelectionSize, OutsideTheInstallFolderFollowsFoldersAndMergeTargets) {
  Archive archive = Archive().Folder("Fonts").ID(1).At(2).File("Fonts/Deep/A", "1").File("App/B", "1");
  const Choices choices(archive.File("App/C", "1").At(2).File("D", "1").MergeInto(1).File("E", "1").At(6));
  const uint64_t whole = Size();
  EXPECT_EQ(Size({.easyInstall = true, .outsideOnly = true}), 3 * kBlock + kSlack);
  // The query for the outside part must not replace the kept size of the whole selection.
  EXPECT_EQ(gSelectedSize, whole);
}

TEST(SelectionSize, DoesNotWrap) {
  const auto huge = [](FileItemRec& file) { file.dataLength = file.rsrcLength = UINT32_MAX; };
  const Choices choices(Archive().File("A").With(huge).File("B").With(huge));
  // Each of the four forks has 2^32 - 1 bytes and rounds up to 2^32, so 32 bits would not hold
  // even one of them.
  EXPECT_EQ(Size(), (uint64_t{4} << 32) + kSlack);
  EXPECT_EQ(gInstallSize, uint64_t{4} * UINT32_MAX);
}

}  // namespace
