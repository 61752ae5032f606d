// The list of packages on the Easy/Custom screen: its rows, their disclosure triangles and their clicks.
#pragma once

#include "platform/ui/lists.h"

extern ListHandle gList;  // row n shows the package `gPackIndexes[n]`

// In that item of `gEasyDialog`.
void CreatePackageList(const Rect& item);

// Opens every closed row, the new ones too, and closes every open one.
void ToggleAllPackages();

// Tracks a click in the list or its scroll bar.
void TrackPackageListClick(const EventRecord& event);

// Redraws the row that shows a package, if one does.
void DrawPackageLine(int package_index);

// Scrolls to the first checked package, unless a checked one is in view.
void MakeCheckedPackVisible();
