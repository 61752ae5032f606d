/*
 * Fills the popup of install types and the Custom list from the package table, and keeps the
 * packages' check states in step with the popup. The menu is set up first, which fixes the item
 * numbers of Easy, Custom and Uninstall. The list is built afterwards and may still take the
 * Custom item away. Those numbers are shared state, so whatever changes the menu must change them
 * too. A package's item number is not stored but counted again from the table.
 */
#include "archive/install_choices.h"

#include <algorithm>

#include "archive/catalog.h"
#include "archive/requirements.h"
#include "common/drawing_utils.h"
#include "common/messages.h"
#include "platform/ui/menus.h"
#include "screens/easy_screen.h"
#include "screens/package_list.h"
#include "shell/settings.h"

std::vector<int16_t> gEasyList;
std::vector<int16_t> gPackIndexes;
int16_t gEasyItem = 0;
int16_t gCustomItem = 0;
int16_t gUnInstallItem = 0;

namespace {

// The popup's menu as it is stored.
constexpr int kStoredEasyItem = 1;
constexpr int kStoredCustomItem = 2;

// The package at index 0 stands behind the Easy item, and never has an item of its own.
constexpr int kFirstItemPackage = 1;

MenuRef PopupMenu() { return GetControlPopupMenuHandle(gEasyCustomPopMenu); }

// Gives the packages that have a marked entry.
PackageMask MarkEasyEntries() {
  PackageMask inUse;
  for (int i = 0; i < gnFiles;) {
    FileItemRec& item = gfFiles[i];
    if ((item.packageMap.Has(kEasyPackageNumber) || !item.packageMap.Any()) && ValidFile4Install(item)) {
      item.flags.Set(ItemFlag::kEasy);
      for (size_t b = 0; b < inUse.bytes.size(); ++b) inUse.bytes[b] |= item.packageMap.bytes[b];
      ++i;
      continue;
    }
    // A rejected folder takes its contents with it: they lose their mark untested, even those that
    // would qualify by themselves.
    for (const int end = item.IsFolder() ? EndOfContents(i) : i + 1; i < end; ++i) {
      gfFiles[i].flags.Clear(ItemFlag::kEasy);
    }
  }
  return inUse;
}

// Ask this in package order while `gPackIndexes` grows, because a separator looks at the last row
// added. A, separator, separator, B becomes A, separator, B, and no separator comes first.
bool BeginsAsRow(const PackageRec& package) {
  if (package.level > 0 && package.disclosure != Disclosure::kExpanded) return false;
  if (package.packageNumber == kEasyPackageNumber && !CheckPrefBit(PrefBit::kEasyPackageInList)) return false;
  if (package.IsSeparator()) return !gPackIndexes.empty() && !gPackages[gPackIndexes.back()].IsSeparator();
  return !package.popupItem || package.packageNumber == kEasyPackageNumber;
}

void RemoveCustomItem() {
  DeleteMenuItem(PopupMenu(), gCustomItem);
  // The item that moves into its place may be Uninstall, which must not become the default.
  if (gInstallType.defaultInstallChoice == gCustomItem) gInstallType.defaultInstallChoice = 1;
  gCustomItem = 0;
  // With Easy 1, Custom 2, one package 3 and Uninstall 4, Uninstall becomes 3. Package items are
  // counted afresh and need no such step.
  if (gUnInstallItem != 0) --gUnInstallItem;
}

void FitListRows() {
  LSetDrawingMode(gList, false);
  // A count of 0 makes the List Manager delete every row.
  LDelRow(gList, 0, 0);
  LAddRow(gList, static_cast<int>(gPackIndexes.size()), 0);
  LSetDrawingMode(gList, true);
}

void ResetMenu(MenuRef menu, bool useFirstPackageName) {
  for (int item = CountMenuItems(menu); item > kStoredCustomItem; --item) DeleteMenuItem(menu, item);
  if (gInstallType.installKind == InstallKind::kOtherWording) {
    MySetMenuItemText(menu, kStoredEasyItem, GetMessage(msg::kEasyRemove), TryFirst::kInstallerEncoding);
    MySetMenuItemText(menu, kStoredCustomItem, GetMessage(msg::kCustomRemove), TryFirst::kInstallerEncoding);
  }
  if (useFirstPackageName && !gPackages.empty()) {
    MySetMenuItemText(menu, kStoredEasyItem, gPackages.front().name, TryFirst::kUTF8);
  }
}

struct PackagesOffered {
  bool inPopup = false;
  bool inCustomList = false;
};

PackagesOffered AppendPackages(MenuRef menu) {
  PackagesOffered offered;
  for (int index = kFirstItemPackage; index < gnPackages; ++index) {
    const PackageRec& package = gPackages[index];
    if (!ShowItemInPM(package)) {
      // It suits this machine but has no popup item, so only the Custom list can offer it.
      // Separators count here too.
      offered.inCustomList = offered.inCustomList || ValidGestalt(package.gestaltMask);
    } else if (package.IsSeparator()) {
      AppendMenuSeparator(menu);
    } else {
      AppendMenu(menu, MyCFStringCreateWithPascalString(package.name, TryFirst::kUTF8));
      offered.inPopup = true;
    }
  }
  return offered;
}

// Checks the package and what it holds, and shows every package above it, back to the top of its group, as
// partly checked. The other members of those packages stay unchecked.
void CheckWithRelatives(int index) {
  PackageRec& chosen = gPackages[index];
  chosen.checkState = CheckState::kOn;
  for (int i = index + 1; i < gnPackages; ++i) {
    if (gPackages[i].level <= chosen.level || !ValidGestalt(gPackages[i].gestaltMask)) break;
    gPackages[i].checkState = CheckState::kOn;
  }
  // With levels 0, 1, 1 and the last one chosen, the level 0 package becomes partly checked and
  // the middle one stays off.
  for (int i = index - 1; i >= kFirstItemPackage && !gPackages[i].IsSeparator(); --i) {
    if (gPackages[i].level < chosen.level) gPackages[i].checkState = CheckState::kPartly;
    if (gPackages[i].level == 0) break;
  }
}

// Every row takes its own default. What is nested in a closed row stays unchecked.
void RestoreDefaultChecks() {
  for (const int16_t index : gPackIndexes) {
    PackageRec& package = gPackages[index];
    package.checkState = package.defaultChecked ? CheckState::kOn : CheckState::kOff;
  }
}

}  // namespace

bool SetupInstallPMItems(bool useFirstPackageName) {
  MenuRef menu = PopupMenu();
  ResetMenu(menu, useFirstPackageName);
  const PackagesOffered offered = AppendPackages(menu);
  gEasyItem = NoEasyPackages() ? 0 : 1;
  gCustomItem = offered.inCustomList ? gEasyItem + 1 : 0;
  // The later item goes first. If item 1 went first, the item after Custom would be number 2 and
  // be deleted instead.
  if (gCustomItem == 0) DeleteMenuItem(menu, kStoredCustomItem);
  if (gEasyItem == 0) DeleteMenuItem(menu, kStoredEasyItem);

  int8_t& choice = gInstallType.defaultInstallChoice;
  // A missing item has number 0 and falls back to the first item, so a Custom default without a
  // Custom item becomes 1.
  choice = std::max<int>(choice == kCustomChoice ? gCustomItem : gEasyItem, 1);

  gUnInstallItem = 0;
  if (CheckPrefBit(PrefBit::kOfferUninstall) && gInstallType.installKind == InstallKind::kInstall) {
    AppendMenu(menu, GetMessage(msg::kUninstall));
    gUnInstallItem = CountMenuItems(menu);
  }

  if (gEasyItem == 0 && gCustomItem == 0) {
    if (offered.inPopup) {
      // Without Easy and Custom, item 1 belongs to the first package shown. It is the initial
      // choice, so it must be checked at once.
      ResetCheckedPackages(0, 1);
    } else if (gUnInstallItem == 0) {
      AppendMenu(menu, "Easy Install");
      gEasyItem = 1;
      return true;
    }
  }
  return CountMenuItems(menu) == 1;
}

void GetEasyPackages() {
  const PackageMask inEasyInstall = MarkEasyEntries();
  gEasyList.clear();
  gPackIndexes.clear();
  for (int16_t index = 0; index < gnPackages; ++index) {
    const PackageRec& package = gPackages[index];
    if (!ValidGestalt(package.gestaltMask)) continue;
    if (BeginsAsRow(package)) gPackIndexes.push_back(index);
    // A top-level package describes the Easy install only if a marked entry belongs to it. Nested
    // ones are taken without that test.
    if (!package.IsSeparator() && (package.level > 0 || inEasyInstall.Has(package.packageNumber))) {
      gEasyList.push_back(index);
    }
  }
  // A separator or an unexpanded nested package can have earned the menu its Custom item and still
  // give no row.
  if (gPackIndexes.empty() && gCustomItem != 0) RemoveCustomItem();
  FitListRows();
}

bool NoEasyPackages() {
  return gPackages.empty() || !gPackages.front().popupItem ||
         std::none_of(gfFiles.begin(), gfFiles.end(),
                      [](const FileItemRec& item) { return item.packageMap.Has(kEasyPackageNumber); });
}

bool ShowItemInPM(const PackageRec& package) {
  return package.popupItem && ValidGestalt(package.gestaltMask);
}

// Starts at the same package and applies the same test as `AppendPackages`, so both count alike,
// separators included. With Easy and Custom present, item 4 leaves 2, the second package shown.
// For Easy, Custom and Uninstall the count never reaches 0 inside the loop.
int16_t MenuItem2PackIndex(int item) {
  int remaining = item - (gEasyItem != 0) - (gCustomItem != 0);
  for (int16_t index = kFirstItemPackage; index < gnPackages; ++index) {
    if (ShowItemInPM(gPackages[index]) && --remaining == 0) return index;
  }
  return 0;
}

void ResetCheckedPackages(int oldItem, int newItem) {
  // Easy and Custom share one set of checks, so going from one to the other keeps it.
  if (oldItem == gEasyItem && newItem == gCustomItem) return;
  if (oldItem == gCustomItem && newItem == gEasyItem) return;

  for (PackageRec& package : gPackages) package.checkState = CheckState::kOff;
  // Without a Custom item, Easy passes this test too. It maps to index 0, so the first package
  // gets checked.
  if (newItem > gCustomItem && (gUnInstallItem == 0 || newItem < gUnInstallItem) && !gPackages.empty()) {
    CheckWithRelatives(MenuItem2PackIndex(newItem));
  }
  if (oldItem > gCustomItem && newItem == gCustomItem) RestoreDefaultChecks();
}

bool CustomItemSelected() {
  const int item = CurrentInstallChoice();
  return item != gEasyItem && item != gCustomItem && item != gUnInstallItem;
}
