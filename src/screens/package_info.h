// The sheet that describes one package.
#pragma once

#include "archive/package.h"
#include "platform/ui/ui_types.h"

// Returns at once; the sheet goes when its button is pressed.
void ShowPackageInfo(const PackageRec& package, WindowRef parent);

// What stands in for the description of a package that has none.
Str255 DefaultPackageDescription(const PackageRec& package);
