#include "install/catalog_walk.h"

#include "actions/action_entries.h"
#include "actions/jump_guard.h"
#include "archive/catalog.h"
#include "archive/selection.h"
#include "common/paths.h"
#include "install/entry_installer.h"
#include "install/progress_accounting.h"
#include "install/run_flags.h"
#include "install/segments.h"
#include "install/shadow_files.h"
#include "install/stop_polling.h"
#include "shell/run_state.h"

namespace {

bool IsSelected(const FileItemRec& item) {
  if (item.flags.Has(ItemFlag::kDone)) return false;
  return gEasyInstall ? item.flags.Has(ItemFlag::kEasy) && EasyPackage(item) >= 0 : FileInPackage(item) >= 0;
}

// Never gives kSkipped.
EntryResult InstallOrSkip(int index) {
  const EntryResult result = ExtractAFile(index);
  if (result.error != kSkipped) return result;
  SetDontInstallBits(index);
  return {};
}

// A folder that is linked to another receives a second copy of that folder's contents.
OSErr CopyShadowFolderItems(int linkedIndex) {
  const std::optional<int> source = EarlierEntry(gfFiles[linkedIndex].shadowSourceID(), linkedIndex);
  if (!source) return fnfErr;
  const ShadowFolderStandIn standIn(*source, gfFiles[linkedIndex].installedFolder());
  for (int index = *source + 1, end = EndOfContents(*source); index < end; ++index) {
    if (gfFiles[index].IsAction() || gfFiles[index].flags.Has(ItemFlag::kDone)) continue;
    if (OSErr err = InstallOrSkip(index).error) return err;
  }
  return noErr;
}

EntryResult Visit(int index) {
  if (OSErr err = PollForStop()) return {err};
  if (NeedToExtractCaster(index)) {
    if (OSErr err = ExtractShadowFile(index)) return {err};
  }
  const FileItemRec& item = gfFiles[index];
  if (!IsSelected(item)) return {};

  const EntryResult result = InstallOrSkip(index);
  const bool isLinkedFolder = item.IsFolder() && item.shadowFlags.Has(ShadowFlag::kLinked);
  if (result.error != noErr || !isLinkedFolder || !item.flags.Has(ItemFlag::kInstalled)) return result;
  return {CopyShadowFolderItems(index)};
}

bool StopActionHaltedInstall(const FileItemRec& item, int goTo) {
  return goTo == gnFiles && item.IsAction(ActionKind::kStop);
}

// A plain copy may be installed ahead of the walk, and then so must the actions that it depends on.
OSErr PerformSpecialFile(int index) {
  for (const uint16_t id : {gfFiles[index].conditionID, gfFiles[index].linkedID}) {
    const std::optional<int> needed = id != 0 ? EarlierEntry(id, index) : std::nullopt;
    if (!needed) continue;
    FileItemRec& action = gfFiles[*needed];
    if (!action.IsAction() || action.flags.Has(ItemFlag::kDone) || action.flags.Has(ItemFlag::kActionRan)) {
      continue;
    }
    if (OSErr err = InstallOrSkip(*needed).error) return err;
    action.flags.Set(ItemFlag::kDone);
  }
  return noErr;
}

// The user is asked for a disk only once something on it is sure to be needed.
class DiskPass {
 public:
  explicit DiskPass(DiskState state) : state_(state) {}

  OSErr Visit(int index) {
    const FileItemRec& item = gfFiles[index];
    // An action's disk number is where it searches.
    if (item.IsAction() || item.diskNumber != gSegmentNumber) return noErr;
    // Only a source that this run needs: one that nothing chosen needs must not make the run ask for its
    // disk, nor fail when that disk cannot be had. A chosen copy needs the source that it will look for.
    if (NeedToExtractCaster(index) || IsSourceOfAWantedCopy(index)) {
      if (OSErr err = OpenDisk()) return err;
      if (OSErr err = ExtractShadowFile(index)) return err;
    }
    if (item.flags.Has(ItemFlag::kInstalled) || !IsSelected(item)) return noErr;

    if (OSErr err = PerformSpecialFile(index)) return err;
    if (item.conditionID == 0 || IsInstallConditionSatisfied(item, index)) {
      if (OSErr err = OpenDisk()) return err;
    }
    return InstallOrSkip(index).error;
  }

 private:
  OSErr OpenDisk() {
    return std::exchange(state_, DiskState::kOpen) == DiskState::kOpen ? noErr : OpenCurrentSegment();
  }

  DiskState state_;
};

}  // namespace

void ResetRunState() {
  for (FileItemRec& item : gfFiles) {
    item.ForgetInstallation();
    if (item.IsAction()) item.flags.Clear(ItemFlag::kActionRan);
    if (item.IsFolder()) item.SetFolderIsNew(false);
    item.installedVRefNum = 0;
    // Or those that a disk of an earlier run served would each take this run back to that disk.
    item.resRefNum = gAppResRefNum;
  }
}

OSErr InstallSelectedEntries() {
  JumpGuard jumps(StopButton::kOffered);
  for (int index = 0; index < gnFiles;) {
    const EntryResult result = Visit(index);
    if (result.error != noErr) return result.error;
    if (StopActionHaltedInstall(gfFiles[index], result.goTo)) return noErr;
    const int next = result.goTo >= 0 ? result.goTo : index + 1;
    if (OSErr err = jumps.Check(index, next)) return err;
    index = next;
  }
  if (OSErr err = InstallUnCompFiles(DiskState::kOpen)) return err;
  return InstallUnCompFilesUpTo(gTotalSegments);
}

OSErr InstallUnCompFiles(DiskState disk) {
  const ProgressNameKeeper name;
  DiskPass pass(disk);
  for (int index = 0; index < gnFiles; ++index) {
    if (OSErr err = pass.Visit(index)) return err;
  }
  return noErr;
}

OSErr InstallUnCompFilesUpTo(int lastDisk) {
  while (gSegmentNumber < lastDisk) {
    ++gSegmentNumber;
    if (OSErr err = InstallUnCompFiles(DiskState::kOpenIfNeeded)) return err;
  }
  return noErr;
}
