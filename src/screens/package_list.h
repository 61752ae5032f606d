// The list of packages on the Easy/Custom screen: its rows, their disclosure triangles and their clicks.
#pragma once

#include "platform/ui/lists.h"

extern ListHandle gList;  // row n shows the package `gPackIndexes[n]`

// It fills that rectangle with its scroll bar, and starts with a row for every package.
void CreatePackageList(DialogRef dialog, const Rect& frame);

// Opens every closed row, and those that appear below it; or closes every open one.
void ToggleAllPackages();

// Redraws the row that shows a package, if one does.
void DrawPackageLine(int packageIndex);

// Scrolls to the first checked package, unless a checked one is in view.
void MakeCheckedPackVisible();
