// What the user can choose: the items of the install-type popup, the Easy install and the rows of the Custom
// list.
#pragma once

#include "archive/package.h"

extern std::vector<int16_t> gEasyList;     // indexes into `gPackages` of those that describe the Easy install
extern std::vector<int16_t> gPackIndexes;  // the index into `gPackages` of each row of the Custom list

// Item numbers in the popup; 0 when it has no such item.
extern int16_t gEasyItem;
extern int16_t gCustomItem;
extern int16_t gUnInstallItem;

// Fills the popup's menu and turns `defaultInstallChoice` into an item number. The first item takes the name
// of the first package when `useFirstPackageName` is set. True when there is nothing to choose from.
bool SetupInstallPMItems(bool useFirstPackageName);

// Gives every entry its Easy mark, builds both lists, and gives the package list one row for each of
// `gPackIndexes`. Called after `SetupInstallPMItems`.
void GetEasyPackages();

bool NoEasyPackages();
bool ShowItemInPM(const PackageRec& package);

// The index of the package behind a popup item; 0 when there is none.
int16_t MenuItem2PackIndex(int item);

// Sets the check states for a change of the popup.
void ResetCheckedPackages(int oldItem, int newItem);

// True when the popup shows a package's item: neither Easy, Custom nor Uninstall.
bool CustomItemSelected();
