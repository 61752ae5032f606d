// What is not stored in the catalog but follows from it.
#pragma once

// Sets each package's `disclosure` and `exclusiveGroup`, and `gHasAnyChildren`.
void DerivePackageTree();

// The folders' four lengths and the packages' sizes. A sum that its field cannot hold becomes the largest it
// can.
void RecalcTotals();

// Marks the files that lie inside shadow folders.
void SetShadowFileBits();

// Gives the entries that are linked to a shadow entry the disk that it lies on.
void FixShadowInstallDisks();
