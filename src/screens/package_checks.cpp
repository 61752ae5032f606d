#include "screens/package_checks.h"

#include <algorithm>
#include <numeric>

#include "archive/install_choices.h"
#include "archive/requirements.h"
#include "archive/selection_size.h"
#include "common/alerts.h"
#include "screens/easy_items.h"
#include "screens/package_list.h"
#include "screens/package_tree.h"
#include "shell/external_code.h"
#include "shell/settings.h"

namespace {

using enum CheckState;

void SetCheckState(int index, CheckState state) {
  gPackages[index].checkState = state;
  DrawPackageLine(index);
}

bool CanBeChecked(const PackageRec& package) {
  return ValidGestalt(package.gestaltMask) && !package.popupItem;
}

// Unchecks a package and all that is nested in it, and returns the index that follows them.
int SkipBadPackages(int index) {
  const int end = EndOfSubtree(index);
  for (int i = index; i < end; ++i) gPackages[i].checkState = kOff;
  return end;
}

// The packages below `parent`, at any depth, that can be checked. The others are unchecked on the way.
std::vector<int> CheckableDescendants(int parent) {
  std::vector<int> found;
  for (int i = parent + 1, end = EndOfSubtree(parent); i < end;) {
    if (CanBeChecked(gPackages[i])) {
      found.push_back(i++);
    } else {
      i = SkipBadPackages(i);
    }
  }
  return found;
}

void FixChildren(int index, CheckState state) {
  for (const int child : CheckableDescendants(index)) SetCheckState(child, state);
}

CheckState SumOfStates(const std::vector<int>& packages) {
  const size_t on = std::ranges::count_if(packages, [](int i) { return gPackages[i].checkState != kOff; });
  if (on == 0) return kOff;
  return on == packages.size() ? kOn : kPartly;
}

void FixParentPackage(int index) {
  for (auto parent = ParentPackage(index); parent; parent = ParentPackage(*parent)) {
    SetCheckState(*parent, SumOfStates(CheckableDescendants(*parent)));
  }
}

void UncheckRival(int rival, int chosen) {
  if (gPackages[rival].checkState == kOff) return;
  SetCheckState(rival, kOff);
  // Its nested packages would otherwise stay checked out of sight, and be installed.
  const bool holdsChosen = rival < chosen && chosen < EndOfSubtree(rival);
  if (!holdsChosen) FixChildren(rival, kOff);
}

// Unchecks the other entries between the two separators around `entries[position]`. No parent is summed up
// again afterwards: a parent keeps the state that it had before its group was cleared.
void FixMEPS(std::span<const int16_t> entries, int position) {
  const int chosen = entries[position];
  const int endOfChosen = EndOfSubtree(chosen);
  for (const int step : {-1, 1}) {
    for (int i = position + step; i >= 0 && i < std::ssize(entries); i += step) {
      if (gPackages[entries[i]].IsSeparator()) break;
      // Clearing the chosen package's own nested packages would sum it back to unchecked, so that a
      // checked member of a group with nested packages would install nothing.
      if (chosen < entries[i] && entries[i] < endOfChosen) continue;
      UncheckRival(entries[i], chosen);
    }
  }
}

// `entries` are the packages as the one who asks sees them: the list's rows, or all.
void ChangeEntry(std::span<const int16_t> entries, int position, CheckState state) {
  const int index = entries[position];
  gRecalcSelSize = true;
  // A dependency or a script may name a package that this machine cannot take, and which has no row. It
  // stays unchecked with all it holds, or files meant for other machines would be installed unseen.
  if (state != kOff && !ValidGestalt(gPackages[index].gestaltMask)) {
    SkipBadPackages(index);
    return DrawPackageLine(index);
  }
  SetCheckState(index, state);
  if (HasNestedPackages(gPackages[index])) FixChildren(index, state);
  FixParentPackage(index);
  if (gPackages[index].exclusiveGroup) FixMEPS(entries, position);
}

// A package that is changed here does not apply its own masks in turn.
void FixPackageDependencies(const PackageRec& package) {
  for (int i = 0; i < gnPackages; ++i) {
    const int number = gPackages[i].packageNumber;
    if (number == package.packageNumber) continue;
    const bool on = package.checkState != kOff;
    if ((on ? package.checkWhenOn : package.checkWhenOff).Has(number)) {
      ChangeOnePackage(i, kOn);
    } else if ((on ? package.uncheckWhenOn : package.uncheckWhenOff).Has(number)) {
      ChangeOnePackage(i, kOff);
    }
  }
}

void AnnouncePackageChange() {
  if (gHasPackageXCod) CheckCodeResource(CodeMessage::kPackagesChanged);
}

bool AllowsAnotherPackage() {
  return !gInstallType.flowFlags.Has(FlowFlag::kSinglePackage) ||
         std::ranges::none_of(gPackages, [](const PackageRec& package) { return package.checkState == kOn; });
}

}  // namespace

void ChangeOnePackage(int index, CheckState state) {
  std::vector<int16_t> all(gPackages.size());
  std::iota(all.begin(), all.end(), 0);
  ChangeEntry(all, index, state);
}

void ChangeOneLine(int row, CheckState state) { ChangeEntry(gPackIndexes, row, state); }

void TogglePackageLine(int row) {
  const int index = gPackIndexes[row];
  const CheckState state = gPackages[index].checkState == kOn ? kOff : kOn;
  if (state == kOn && !AllowsAnotherPackage()) {
    DrawPackageLine(index);  // its box still looks pressed
    GenericTellUser(msg::kOnlyOnePackage);
    return;
  }
  ChangeOneLine(row, state);
  AnnouncePackageChange();
  FixPackageDependencies(gPackages[index]);
  RedrawSelectionSize();
}

void SelectAllPackages() {
  bool groupHasItsChoice = false;
  for (int row = 0; row < std::ssize(gPackIndexes); ++row) {
    const PackageRec& package = gPackages[gPackIndexes[row]];
    if (package.IsSeparator()) {
      groupHasItsChoice = false;
    } else if (package.level == 0 && !groupHasItsChoice) {
      ChangeOneLine(row, kOn);
      AnnouncePackageChange();
      groupHasItsChoice = package.exclusiveGroup;
    }
  }
  RedrawSelectionSize();
}

void CheckDefaultPackages(const BitField<4>& parentMask) {
  for (int row = 0; row < std::ssize(gPackIndexes); ++row) {
    PackageRec& package = gPackages[gPackIndexes[row]];
    // A parent's mask covers the first 32 rows; the rows below them keep their own defaults.
    const bool maskCovers = parentMask.Any() && row < 8 * std::ssize(parentMask.bytes);
    if (maskCovers) package.defaultChecked = parentMask.Has(row);
    if (!package.defaultChecked || package.IsSeparator()) continue;
    ChangeOneLine(row, kOn);
    AnnouncePackageChange();
  }
}
