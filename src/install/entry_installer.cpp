#include "install/entry_installer.h"

#include <optional>

#include "actions/action_entries.h"
#include "archive/catalog.h"
#include "archive/requirements.h"
#include "archive/selection.h"
#include "archive/variables.h"
#include "common/paths.h"
#include "common/results.h"
#include "install/action_driver.h"
#include "install/extraction.h"
#include "install/folder_creation.h"
#include "install/long_names.h"
#include "install/plain_copy.h"
#include "install/run_flags.h"
#include "install/segments.h"
#include "install/shadow_files.h"
#include "install/update_files.h"
#include "screens/destination.h"
#include "shell/install_log.h"

namespace {

bool LiesOnAnotherDisk(const FileItemRec& item) {
  return item.IsFile() && item.diskNumber != 0 && item.diskNumber != gSegmentNumber;
}

OSErr FetchFile(FileJob& job) { return job.item.diskNumber == 0 ? Extract1File(job) : Copy1File(job); }

OSErr InstallFileEntry(FileItemRec& item, int index) {
  FileJob job = {.item = item, .index = index, .folder = ChosenDestination()};
  if (item.locationKind == LocationKind::kInstallFolder) {
    if (OSErr err = GetPathDirID(index, job.folder)) return err;
  }
  const OSErr err = FetchFile(job);
  // Or the pass over its disk would install it again.
  if (item.diskNumber != 0) item.flags.Set(ItemFlag::kDone);
  // One that was given up after it was made is there all the same; one that was skipped has been counted.
  if (err == kSkipped && !item.flags.Has(ItemFlag::kInstalled)) return noErr;
  if (err != noErr && err != kSkipped) return err;

  gInstalledaFile = true;
  if (FileIsUpdateFile(item)) return ApplyUpdateFile(job);
  if (gLogRefNum != 0) {
    WriteLogFile2(msg::kLogFileInstalled, GetFullPathNameLog(job.folder, NameOnDisk(item)));
  }
  return noErr;
}

EntryResult RunActionEntry(FileItemRec& action, int index) {
  if (!action.HasActionFlag(ActionFlag::kRunOnInstall)) return {kSkipped};
  FolderID folder = ChosenDestination();
  if (action.searchLocation() == SearchLocation::kOwnFolder) {
    if (OSErr err = GetPathDirID(index, folder)) return {err};
  }
  ReplaceVarsInAction_ROUTINE(action);
  EntryResult result = ProcessActionItem(action, index, folder);
  if (result.error == kSkipped) result.error = noErr;
  return result;
}

// Nothing for a file or an action that is not for this machine, whose copy is not written back.
std::optional<EntryResult> InstallEntry(FileItemRec& item, int index) {
  if (!item.IsAction() && item.conditionID != 0 && !IsInstallConditionSatisfied(item, index)) {
    return EntryResult{kSkipped};
  }
  ReplaceVarsInStr_ROUTINE(item.name);
  ReplaceVarsInStr_ROUTINE(item.secondName);
  ReplaceVarsInStr_ROUTINE(item.displayName);
  // A file that is not for this machine was never counted; a folder takes its contents with it.
  if (gEasyOrChkGestalt && !ValidFile4Install(item)) {
    return item.IsFolder() ? std::optional(EntryResult{kSkipped}) : std::nullopt;
  }

  if (item.IsFolder()) return EntryResult{InstallFolder(item, index, ChosenDestination())};
  return item.IsAction() ? RunActionEntry(item, index) : EntryResult{InstallFileEntry(item, index)};
}

}  // namespace

EntryResult ExtractAFile(int index) {
  FileItemRec item = gfFiles[index];
  if (LiesOnAnotherDisk(item)) return {};
  const SavedActionHandles texts(item);
  // An entry of another archive disk, folder and action alike, is handled with that disk in.
  if (OSErr err = item.resRefNum != gResRefNum ? GoToDiskOf(item) : noErr) {
    CopyModifiedArchiveDataToGlobalFileHandle(item, index);
    return {err};
  }
  const std::optional<EntryResult> result = InstallEntry(item, index);
  if (!result) return {};
  CopyModifiedArchiveDataToGlobalFileHandle(item, index);
  return *result;
}

OSErr ExtractShadowFile(int index) {
  FileItemRec item = gfFiles[index];
  if (LiesOnAnotherDisk(item) || FindShadowFile(item.uniqueID)) return noErr;
  FileJob job = {.item = item, .index = index, .folder = ChosenDestination(), .asShadow = true};
  const OSErr err = FetchFile(job);
  return err == kSkipped ? noErr : err;
}

void CopyModifiedArchiveDataToGlobalFileHandle(const FileItemRec& item, int index) {
  using enum ItemFlag;
  FileItemRec& entry = gfFiles[index];
  for (const ItemFlag flag : {kInstalled, kCreated, kActionRan, kDone}) {
    entry.flags.Set(flag, item.flags.Has(flag));
  }
  entry.SetInstalledFolder(item.installedFolder());
  entry.pathResolved = item.pathResolved;
  entry.version = item.version;
  if (entry.IsFolder() && item.FolderIsNew()) entry.SetFolderIsNew(true);
  if (entry.IsAction(ActionKind::kFind)) entry.secondName = item.secondName;
  if (HasFriendlyName(entry)) entry.name = item.name;
}
