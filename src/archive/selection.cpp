/*
 * Matches catalog entries with packages through the package bits of each entry. Every search first
 * settles the cases that need no searching, then goes through either the Easy list or the checked
 * packages. The two criteria functions combine that result with the entry's flags and accept
 * kAnyPackage as a match.
 */
#include "archive/selection.h"

#include <algorithm>

#include "archive/catalog.h"
#include "archive/install_choices.h"

std::vector<uint32_t> gShadowFolderList;

namespace {

// The answer for an entry that no package of the archive can hold.
std::optional<int> AnswerWithoutPackages(const FileItemRec& item) {
  // This comes first, so an entry without package bits belongs nowhere even if the archive has no
  // packages.
  if (!FileHasAnyPackages(item)) return kNoPackage;
  if (gPackages.empty()) return kAnyPackage;
  return std::nullopt;
}

bool IsCheckedAndHolds(const PackageRec& package, const FileItemRec& item) {
  return package.checkState == CheckState::kOn && package.Holds(item);
}

}  // namespace

int EasyPackage(const FileItemRec& item) {
  if (const std::optional<int> answer = AnswerWithoutPackages(item)) return *answer;
  // Check states play no part here, and the result is a position in gPackages, not a package
  // number.
  for (const int index : gEasyList) {
    if (gPackages[index].Holds(item)) return index;
  }
  return kNoPackage;
}

CheckedPackage FileInPackage2(const FileItemRec& item) {
  // The index keeps its default here, which is no real position, so look at the number first.
  if (const std::optional<int> answer = AnswerWithoutPackages(item)) return {.number = *answer};
  for (int index = 0; index < gnPackages; ++index) {
    if (IsCheckedAndHolds(gPackages[index], item)) return {gPackages[index].packageNumber, index};
  }
  return {};
}

int FileInNonListPackage(const FileItemRec& item) {
  if (const std::optional<int> answer = AnswerWithoutPackages(item)) return *answer;
  int last = kNoPackage;
  for (const PackageRec& package : gPackages) {
    if (!IsCheckedAndHolds(package, item)) continue;
    // With packages 2 and 5 checked and holding the entry the answer is 5, but a checked list
    // package overrides both, wherever it stands.
    if (package.listPackage) return kNoPackage;
    last = package.packageNumber;
  }
  return last;
}

bool FileSatisfiesEasyCriteria(const FileItemRec& item) {
  return item.flags.Has(ItemFlag::kEasy) && !item.flags.Has(ItemFlag::kDone) &&
         EasyPackage(item) != kNoPackage;
}

bool FileSatisfiesCustomCriteria(const FileItemRec& item) {
  return !item.flags.Has(ItemFlag::kDone) && FileInPackage(item) != kNoPackage;
}

bool FileInShadowFolderList(uint32_t uniqueID) {
  return std::find(gShadowFolderList.begin(), gShadowFolderList.end(), uniqueID) != gShadowFolderList.end();
}

bool FileIsUpdateFile(const FileItemRec& item) {
  return !item.IsAction() && item.fileType == kUpdateFileType && item.fileCreator == kUpdateFileCreator;
}
