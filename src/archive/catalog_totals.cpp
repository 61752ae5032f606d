/*
 * Fills in what follows from other catalog fields, writing straight into the global lists
 * `gfFiles` and `gPackages`. Nesting is read from the order of the rows: the contents of a folder
 * or package come right after it, with a greater depth or level.
 */
#include "archive/catalog_totals.h"

#include <algorithm>
#include <map>

#include "archive/catalog.h"

namespace {

uint32_t Saturated(uint64_t sum) { return std::min<uint64_t>(sum, UINT32_MAX); }

// The anchor is the package that a nested one may turn into a row that opens.
void SetDisclosures() {
  gHasAnyChildren = false;
  PackageRec* anchor = nullptr;
  for (PackageRec& package : gPackages) {
    const bool nested = package.level > 0 && !package.IsSeparator();
    gHasAnyChildren = gHasAnyChildren || nested;
    // Once a list package is the anchor it stays so, whatever the depth of the nested rows, until
    // a separator or a row of level 0.
    if (nested && anchor && anchor->listPackage) {
      anchor->disclosure = Disclosure::kListWithNested;
      if (package.listPackage) package.disclosure = Disclosure::kCollapsed;
      continue;
    }
    if (nested && anchor && package.level > anchor->level) {
      if (package.listPackage) continue;
      anchor->disclosure = Disclosure::kCollapsed;
    }
    anchor = &package;
  }
}

void MarkExclusiveGroups() {
  bool inGroup = false;
  for (PackageRec& package : gPackages) {
    // A separator's flag holds up to the next separator; rows before the first one keep their own.
    if (package.IsSeparator()) inGroup = package.exclusiveGroup;
    if (inGroup) package.exclusiveGroup = true;
  }
}

void SumFolders() {
  constexpr std::array kLengths = {&FileItemRec::dataCompLength, &FileItemRec::rsrcCompLength,
                                   &FileItemRec::dataLength, &FileItemRec::rsrcLength};
  // Going backwards, element d holds the entries of depth d that no shallower one has claimed yet.
  std::vector<std::array<uint64_t, kLengths.size()>> sums;
  for (auto item = gfFiles.rbegin(); item != gfFiles.rend(); ++item) {
    // The last element is now that of depth + 1, the entry's contents, and is zero if nothing
    // deeper followed. Files of 10 and 20 bytes at depth 1 bring element 1 to 30; their folder at
    // depth 0 takes the 30 and adds it to element 0.
    sums.resize(item->depth + 2);
    for (size_t i = 0; i < kLengths.size() && !item->IsAction(); ++i) {
      BeU32& length = (*item).*kLengths[i];
      if (item->IsFolder()) length = Saturated(sums.back()[i]);
      sums[item->depth][i] += length;
    }
    sums.pop_back();
  }
}

void SumPackages() {
  // However many files there are, they fall into few combinations of packages.
  std::map<decltype(PackageMask::bytes), uint64_t> bytesByMembership;
  for (const FileItemRec& item : gfFiles) {
    if (item.IsFile()) bytesByMembership[item.packageMap.bytes] += item.forkBytes();
  }
  for (auto package = gPackages.begin(); package != gPackages.end(); ++package) {
    PackageMask family;
    family.Set(package->packageNumber);
    for (auto nested = package + 1; nested != gPackages.end() && nested->level > package->level; ++nested) {
      family.Set(nested->packageNumber);
    }
    uint64_t size = 0;
    // A file that belongs to both a package and one nested in it counts once, as its combination
    // is tested against the whole family.
    for (const auto& [membership, bytes] : bytesByMembership) {
      size += family.Intersects({membership}) ? bytes : 0;
    }
    package->computedSize = Saturated(size);
  }
}

}  // namespace

void DerivePackageTree() {
  SetDisclosures();
  MarkExclusiveGroups();
}

void RecalcTotals() {
  SumFolders();
  SumPackages();
}

void SetShadowFileBits() {
  for (int i = 0; i < gnFiles;) {
    const bool isShadowFolder = gfFiles[i].IsFolder() && gfFiles[i].shadowFlags.Has(ShadowFlag::kShadow);
    const int end = isShadowFolder ? EndOfContents(i) : i + 1;
    // Stepping first passes over the folder itself and leaves `i` on the next entry to test.
    while (++i < end) {
      if (gfFiles[i].IsFile()) gfFiles[i].shadowFlags.Set(ShadowFlag::kInShadowFolder);
    }
  }
}

void FixShadowInstallDisks() {
  // Several entries may be linked to one source.
  std::multimap<uint32_t, FileItemRec*> linkedBySource;
  for (FileItemRec& item : gfFiles) {
    if (!item.IsAction() && item.shadowFlags.Has(ShadowFlag::kLinked)) {
      linkedBySource.emplace(item.crc, &item);
    }
  }
  for (const FileItemRec& source : gfFiles) {
    if (source.diskNumber == 0 || !source.shadowFlags.Has(ShadowFlag::kShadow)) continue;
    const auto [first, last] = linkedBySource.equal_range(source.uniqueID);
    for (auto linked = first; linked != last; ++linked) linked->second->diskNumber = source.diskNumber;
  }
}
