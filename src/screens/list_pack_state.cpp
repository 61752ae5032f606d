/*
 * Models the choice within a list package, apart from any drawing. `PrepareListPack` builds the
 * entries in one of three forms, and the row map says which of them are visible and in what order.
 * Entries keep their places for good: opening and closing a package edits only `rowMap`. Package
 * entries mirror their check state and disclosure into `gPackages`, while the choice of files
 * lives in the entries alone.
 */
#include "screens/list_pack_state.h"

#include <algorithm>
#include <numeric>

#include "archive/catalog.h"
#include "archive/install_choices.h"
#include "archive/requirements.h"
#include "screens/package_tree.h"

namespace {

using enum CheckState;
using Kind = ListPackEntry::Kind;

constexpr std::string_view kCustomIconName = "Icon\r";

// Appends entries without rows. A plain file list gets its rows afterwards from `PrepareListPack`,
// and nested files get theirs when the package is opened.
void AddPackFiles(ListPackState& state, const PackageRec& package) {
  for (int i = 0; i < gnFiles; ++i) {
    const FileItemRec& item = gfFiles[i];
    if (!item.IsFile() || !package.Holds(item) || !ValidFile4Install(item)) continue;
    if (item.name == kCustomIconName) {
      ++state.hiddenFiles;
    } else {
      state.entries.push_back({.index = i});
    }
  }
}

void AddRow(ListPackState& state, const ListPackEntry& entry) {
  // The size before the append is the index that the new entry will have.
  state.rowMap.push_back(static_cast<int>(state.entries.size()));
  state.entries.push_back(entry);
}

void AddNestedPackage(ListPackState& state, int index) {
  PackageRec& package = gPackages[index];
  const bool hasFiles = state.form == ListPackForm::kTwoLevel;
  package.listPackage = hasFiles;
  package.checkState = hasFiles ? kOn : kOff;
  if (hasFiles) package.disclosure = Disclosure::kCollapsed;
  AddRow(state, {Kind::kPackage, index, kOff, hasFiles ? Disclosure::kCollapsed : Disclosure::kLeaf});
  // The files must come directly after their package's entry, as `FilesOf` finds them by position.
  if (hasFiles) AddPackFiles(state, package);
}

void AddNestedPackages(ListPackState& state, bool easyInstall) {
  std::vector<int> nested;
  for (int i = state.packageIndex + 1, end = EndOfSubtree(state.packageIndex); i < end; ++i) {
    if (!easyInstall || isEasyPackage(i)) nested.push_back(i);
  }
  // The first decides for all of them.
  const bool twoLevel = !nested.empty() && gPackages[nested.front()].listPackage;
  state.form = twoLevel ? ListPackForm::kTwoLevel : ListPackForm::kPackages;
  if (!easyInstall || !twoLevel) gPackages[state.packageIndex].checkState = kPartly;
  // This entry comes before the first package, so it never falls within a package's run of files.
  if (twoLevel && !state.package().mustChoose) AddRow(state, {.kind = Kind::kNone});
  for (const int index : nested) AddNestedPackage(state, index);
}

// The run ends at the next package or at the end of the entries, and is empty for a package
// without files. The span is valid only until `entries` grows.
std::span<ListPackEntry> FilesOf(ListPackState& state, int packageEntry) {
  const auto first = state.entries.begin() + packageEntry + 1;
  return {first, std::find_if(first, state.entries.end(), std::mem_fn(&ListPackEntry::IsPackage))};
}

void SetPackageEntry(ListPackEntry& entry, CheckState state) {
  entry.checkState = state;
  gPackages[entry.index].checkState = state;
}

void CheckPackage(ListPackState& state, int position, CheckState check) {
  const bool hasOneChoice = !state.package().multipleChoice;
  if (hasOneChoice && state.form == ListPackForm::kTwoLevel) {
    check = kOff;  // the choice is one of its files, never all of them
  } else if (hasOneChoice) {
    // Entries of this form are all packages, so their indexes may be used on `gPackages`. The
    // chosen one is set afterwards, or this would clear it again.
    for (ListPackEntry& other : state.entries) SetPackageEntry(other, kOff);
  }
  SetPackageEntry(state.entries[position], check);
  for (ListPackEntry& file : FilesOf(state, position)) file.checkState = check;
}

void CheckFile(ListPackState& state, int position, CheckState check) {
  // The walk back ends because nested files are always preceded by their package.
  int package = position;
  while (!state.entries[package].IsPackage()) --package;
  const std::span<ListPackEntry> files = FilesOf(state, package);
  if (!state.package().multipleChoice) {
    // Clearing comes before the clicked file is set, so a new mark survives and a click on a
    // marked file leaves none.
    for (ListPackEntry& file : files) file.checkState = kOff;
  }
  state.entries[position].checkState = check;

  // Of three files, none checked gives the package `kOff`, one or two give `kPartly`, and three
  // give `kOn`.
  const size_t checked = std::ranges::count(files, kOn, &ListPackEntry::checkState);
  const CheckState ifAny = checked == files.size() ? kOn : kPartly;
  SetPackageEntry(state.entries[package], checked == 0 ? kOff : ifAny);
}

}  // namespace

bool isEasyPackage(int index) { return std::ranges::find(gEasyList, index) != gEasyList.end(); }

const PackageRec& ListPackState::package() const { return gPackages[packageIndex]; }

bool ListPackState::HasChoice() const {
  return std::ranges::any_of(entries, [](const ListPackEntry& entry) { return entry.checkState != kOff; });
}

void ListPackState::ToggleCheck(int row) {
  ListPackEntry& entry = EntryInRow(row);
  // A partly checked box turns fully on, not off.
  const CheckState check = entry.checkState == kOn ? kOff : kOn;
  if (entry.IsPackage()) {
    CheckPackage(*this, rowMap[row], check);
  } else if (entry.kind == Kind::kFile && form == ListPackForm::kTwoLevel) {
    CheckFile(*this, rowMap[row], check);
  } else {
    entry.checkState = check;
  }
}

// Valid only for a package's row, since the entry's index is used on `gPackages`.
int ListPackState::ToggleDisclosure(int row) {
  ListPackEntry& entry = EntryInRow(row);
  const int count = static_cast<int>(FilesOf(*this, rowMap[row]).size());
  const bool opens = entry.disclosure != Disclosure::kExpanded;
  entry.disclosure = gPackages[entry.index].disclosure =
      opens ? Disclosure::kExpanded : Disclosure::kCollapsed;
  if (!opens) {
    // The files have no rows beneath them, so the open block is exactly `count` rows long.
    rowMap.erase(rowMap.begin() + row + 1, rowMap.begin() + row + 1 + count);
    return -count;
  }
  const auto first = rowMap.insert(rowMap.begin() + row + 1, count, 0);
  // With the package at entry 4 and three files, the new rows show entries 5, 6 and 7.
  std::iota(first, first + count, rowMap[row] + 1);
  return count;
}

ListPackState PrepareListPack(int packageIndex, bool easyInstall) {
  ListPackState state = {.packageIndex = packageIndex};
  if (state.package().disclosure == Disclosure::kListWithNested) {
    AddNestedPackages(state, easyInstall);
  } else {
    AddPackFiles(state, state.package());
    // Here each file has its own row, so row and entry numbers agree.
    state.rowMap.resize(state.entries.size());
    std::iota(state.rowMap.begin(), state.rowMap.end(), 0);
  }
  return state;
}
