// The check boxes of the Custom list, and the rules that keep them consistent: nested packages follow their
// parent, a parent sums up its nested packages, an exclusive group has one choice, and a package may check or
// uncheck others.
#pragma once

#include "archive/package.h"

// Both give one package a state and pass it on through the tree and the exclusive group. They redraw the rows
// that change, but not the size of the selection. The first takes an index into `gPackages`.
void ChangeOnePackage(int index, CheckState state);
void ChangeOneLine(int row, CheckState state);

// A click on a row's box. It also tells external code, and applies the package's dependencies.
void TogglePackageLine(int row);

// Checks every top-level package, but only the first of an exclusive group.
void SelectAllPackages();

// Checks the rows that are checked by default, or those in `parentMask` unless it is empty.
void CheckDefaultPackages(const BitField<4>& parentMask);
