/*
 * Lets the user thin out each selected list package before the install, and sizes what is kept.
 * ShowListPacks goes through the packages in order and has ManualSelectFiles show the dialog for
 * each. The answer goes to ApplyPackageChoice or ApplyFileChoice, which flag what is left out as
 * done and tally the rest. The tallies add up in the globals, and CheckRoomOn compares them with
 * the free space at the end.
 */
#include "screens/manual_selection.h"

#include <algorithm>

#include "archive/selection.h"
#include "archive/selection_size.h"
#include "common/alerts.h"
#include "common/number_text.h"
#include "install/run_flags.h"
#include "screens/candidate_volumes.h"
#include "screens/list_pack_dialog.h"
#include "screens/package_tree.h"

int32_t gManualSelectedFiles = 0;
uint64_t gManualSelectSize = 0;
uint64_t gManualSelectLength = 0;

namespace {

// Adds up what the user keeps.
struct Tally {
  void Keep(const FileItemRec& item) {
    ++count;
    // A folder's lengths are those of its contents, and an action's are no lengths at all.
    if (!item.IsFile()) return;
    bytes += InWholeBlocks(item.dataLength) + InWholeBlocks(item.rsrcLength);
    length += item.forkBytes();
  }
  // Rounds up to full blocks: with blocks of 4096, 1 byte takes 4096, 4097 bytes take 8192 and an
  // empty fork takes none. The block size must not be 0.
  uint64_t InWholeBlocks(uint64_t length) const { return (length + blockSize - 1) / blockSize * blockSize; }

  uint32_t blockSize;
  int32_t count = 0;
  uint64_t bytes = 0;
  uint64_t length = 0;
};

bool FileBelongs2AnotherPack(const FileItemRec& file, int listPackage) {
  const int endOfList = EndOfSubtree(listPackage);
  for (int i = 0; i < gnPackages; ++i) {
    // The list package and what is nested in it do not count as another package.
    if (i >= listPackage && i < endOfList) continue;
    // A partly checked package does not count here, but its nested packages get their own turn in
    // this loop.
    const bool isInstalled = gEasyInstall ? i != 0 : gPackages[i].checkState == CheckState::kOn;
    if (isInstalled && gPackages[i].Holds(file)) return true;
  }
  return false;
}

void ApplyPackageChoice(const PackageRec& listPackage, Tally& tally) {
  for (FileItemRec& item : gfFiles) {
    if (!listPackage.Holds(item)) continue;
    if (FileInPackage(item) == kNoPackage) {
      item.flags.Set(ItemFlag::kDone);
    } else {
      tally.Keep(item);
    }
  }
}

void ApplyFileChoice(const ListPackState& state, Tally& tally) {
  for (const ListPackEntry& entry : state.entries) {
    // Each package is installed, less the files that are marked here.
    if (entry.IsPackage()) gPackages[entry.index].checkState = CheckState::kOn;
    if (entry.kind != ListPackEntry::Kind::kFile) continue;

    FileItemRec& file = gfFiles[entry.index];
    if (entry.checkState == CheckState::kOn) {
      tally.Keep(file);
    } else if (state.form == ListPackForm::kTwoLevel && FileBelongs2AnotherPack(file, state.packageIndex)) {
      // Another package that is installed still needs this file, so it is not marked as done. Only
      // the count grows, not the bytes.
      ++tally.count;
    } else {
      file.flags.Set(ItemFlag::kDone);
    }
  }
}

bool ManualSelectFiles(int packageIndex, uint32_t blockSize) {
  ListPackState state = PrepareListPack(packageIndex, gEasyInstall);
  // With no rows there is nothing to ask, which is no reason to stop the install.
  if (state.rowMap.empty()) return true;
  if (!AskAboutListPack(state)) return false;

  // At least 1, because InWholeBlocks divides by it.
  Tally tally = {.blockSize = std::max(blockSize, 1U)};
  if (state.form == ListPackForm::kPackages) {
    ApplyPackageChoice(state.package(), tally);
  } else {
    ApplyFileChoice(state, tally);
  }
  gManualSelectSize += tally.bytes;
  gManualSelectLength += tally.length;
  gManualSelectedFiles += tally.count;
  gFileInstallCount += tally.count + state.hiddenFiles;
  return true;
}

bool IsSelectedListPackage(int index) {
  const PackageRec& package = gPackages[index];
  if (!package.listPackage || package.level != 0) return false;
  return gEasyInstall ? isEasyPackage(index) : package.checkState == CheckState::kOn;
}

bool CheckRoomOn(const VolumeRec& volume) {
  const uint64_t needed = gManualSelectSize + gSelectedSize;
  if (needed <= volume.freeBytes) return true;
  // The shortfall is what the user is told, and it cannot wrap, as `needed` is the larger here.
  ParamText(ConvertToK_MB_GB(needed - volume.freeBytes), ToUTF8(volume.displayName));
  GenericTellUser(msg::kManualSelectionTooLarge);
  return false;
}

}  // namespace

bool ShowListPacks() {
  if (gEasyInstall && gnPackages == 0) return true;
  const std::optional<VolumeRec> volume = DestinationVolume();
  // A destination that is no candidate has no record to give the block size and the free space: there is
  // nothing to size the choices by, and reading on would read past the list of volumes.
  if (!volume) return false;

  // Each list package adds to these sums, so they start from zero.
  gManualSelectSize = gManualSelectLength = 0;
  for (int i = 0; i < gnPackages; ++i) {
    if (IsSelectedListPackage(i) && !ManualSelectFiles(i, volume->blockSize)) return false;
  }
  return CheckRoomOn(*volume);
}
