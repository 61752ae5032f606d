// The choice that the user is making within one list package.
#pragma once

#include <vector>

#include "archive/package.h"

enum class ListPackForm {
  kFiles,     // the package's files, of which some are selected
  kPackages,  // its nested packages, with check boxes
  kTwoLevel,  // its nested packages, which open to show their files
};

struct ListPackEntry {
  enum class Kind { kFile, kPackage, kNone };  // the last is the row that chooses nothing

  bool IsPackage() const { return kind == Kind::kPackage; }

  Kind kind = Kind::kFile;
  int index = 0;  // into `gfFiles` or `gPackages`
  CheckState checkState = CheckState::kOff;
  Disclosure disclosure = Disclosure::kLeaf;
};

struct ListPackState {
  const PackageRec& package() const;
  ListPackEntry& EntryInRow(int row) { return entries[rowMap[row]]; }
  bool HasChoice() const;

  // A click on the box of a row, with all that follows from it for the other entries and their packages.
  void ToggleCheck(int row);
  // Opens or closes a package's row, and returns by how many the rows have grown.
  int ToggleDisclosure(int row);

  int packageIndex = 0;
  ListPackForm form = ListPackForm::kFiles;
  std::vector<ListPackEntry> entries;  // a package's files follow it
  std::vector<int> rowMap;             // the entry that each row shows
  int hiddenFiles = 0;                 // custom icons, which are installed without being offered
};

// Whether the Easy install includes `gPackages[index]`.
bool isEasyPackage(int index);

// The entries and rows of a list package, with nothing chosen. This resets the check states of the packages
// that are nested in it.
ListPackState PrepareListPack(int packageIndex, bool easyInstall);
