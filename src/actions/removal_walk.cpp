#include "actions/removal_walk.h"

#include "actions/action_engine.h"
#include "actions/action_entries.h"
#include "actions/jump_guard.h"
#include "archive/catalog.h"
#include "archive/requirements.h"
#include "archive/variables.h"
#include "common/alerts.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "common/results.h"
#include "install/action_driver.h"
#include "install/destination_folders.h"
#include "install/folder_creation.h"
#include "install/long_names.h"
#include "install/shadow_files.h"
#include "platform/core/scope_exit.h"
#include "platform/core/text_utils.h"
#include "platform/system/signals.h"
#include "screens/destination.h"
#include "screens/progress.h"
#include "shell/external_code.h"
#include "shell/install_log.h"
#include "shell/main_loop.h"

namespace {

bool DeleteFolderStore(const FSSpec& folder) {
  const Result<FolderID> id = GetFolderID(folder);
  return id && HDelete(ItemIn(*id, ".DS_Store")) == noErr;
}

// Neither the install log nor the Finder's notes about a folder keep it from going.
OSErr DeleteFolder(const FSSpec& folder) {
  const OSErr err = DeleteTryLog(folder);
  return err == fBsyErr && DeleteFolderStore(folder) ? DeleteTryLog(folder) : err;
}

// Also by the long name: a lock, the log or the Finder's notes would keep the item and fail the run.
OSErr DeleteNamed(const FileItemRec& item, const Result<FSSpec>& spec) {
  if (!spec) return spec.error();
  HRstFLock(*spec);
  return item.IsFolder() ? DeleteFolder(*spec) : DeleteTryLog(*spec);
}

// By the short name first, then by the long one. An item that is gone already counts as removed, unless a
// long name applies to it. Then the log says so, but it is no failure of the uninstall: nothing of it is left
// to remove.
OSErr DeleteItem(const FileItemRec& item, FolderID parent) {
  const OSErr err = DeleteNamed(item, NamedItemIn(parent, item.name));
  if (err != fnfErr) return err;
  return UsesLongName(item) ? DeleteNamed(item, EntryItemIn(parent, item)) : noErr;
}

void LogRemoval(std::string_view name, OSErr result) {
  if (result == noErr) return WriteLogFile2(msg::kLogRemoved, name);
  WriteLogFile3(msg::kLogNotRemoved, name);
  const Str255 description = GetErrorDescription(result);
  WriteLogFile(description.empty() ? NumToString(result) : description.str(), LogEnding::kReturn);
}

// The index at which the walk goes on, or kNoGoTo. An action that cannot be set up is passed over.
Result<int> RunUninstallAction(FileItemRec& action, int index) {
  if (!action.HasActionFlag(ActionFlag::kRunOnUninstall) || !ValidFile4Install(action)) return kNoGoTo;
  FolderID folder = ChosenDestination();
  if (action.searchLocation() == SearchLocation::kOwnFolder && GetPathDirID(index, folder) != noErr) {
    return kNoGoTo;
  }

  ReplaceVarsInAction_ROUTINE(action);
  const EntryResult result = ProcessActionItem(action, index, folder);
  if (result.error != noErr && result.error != kSkipped) return Failure(result.error);
  return result.goTo;
}

// Marked for removal and valid here. A folder that paths pass over is never made by an install, so the one of
// that name that may be there, and would go once empty, is not the product's: it stays.
bool IsToBeRemoved(const FileItemRec& item) {
  return item.HasOption(FileOption::kRemoveOnUninstall) && item.flags.Has(ItemFlag::kEasy) &&
         !(item.IsFolder() && item.HasOption(FileOption::kFolderNotCreated));
}

// A folder that is missing is created, so that the entries inside it have a place to be looked for.
OSErr FindOrCreateFolder(FileItemRec& folder, FolderID parent) {
  if (folder.flags.Has(ItemFlag::kCreated)) return noErr;
  const Result<FoundFolder> found = CreateDirectoryErr(folder, parent);
  if (!found) return found.error();
  folder.SetInstalledFolder(found->id);
  folder.flags.Set(ItemFlag::kCreated);
  folder.flags.Set(ItemFlag::kInstalled);
  folder.pathResolved = true;
  return noErr;
}

}  // namespace

RemovalWalk::RemovalWalk() : counter_(gnFiles) {}

OSErr RemovalWalk::RemoveEntries() {
  if (OSErr err = Walk(0, gnFiles)) return err;
  return RemoveLinkedFolders();
}

OSErr RemovalWalk::Walk(int first, int end) {
  JumpGuard jumps(StopButton::kDisabled);  // only an action can stop an uninstall
  for (int index = first; index >= first && index < end;) {
    const Result<int> goTo = Visit(index, Pass::kForward);
    if (!goTo) return goTo.error();
    const int next = *goTo == kNoGoTo ? index + 1 : *goTo;
    if (OSErr err = jumps.Check(index, next)) return err;
    index = next;
  }
  for (int index = end - 1; index >= first; --index) {
    if (!gfFiles[index].IsFolder()) continue;
    if (OSErr err = Visit(index, Pass::kBackward).error()) return err;
  }
  return noErr;
}

Result<int> RemovalWalk::Visit(int index, Pass pass) {
  if (TerminationRequested()) return Failure(kUserStopped);
  FileItemRec entry = gfFiles[index];
  const SavedActionHandles texts(entry);
  ReplaceVarsInStr_ROUTINE(entry.name);
  ReplaceVarsInStr_ROUTINE(entry.secondName);

  Result<int> goTo = kNoGoTo;
  if (entry.IsAction()) {
    goTo = RunUninstallAction(entry, index);
  } else if (IsToBeRemoved(entry)) {
    VisitItem(entry, index, pass);
  }
  if (goTo) CopyModifiedArchiveDataToGlobalFileHandle(entry, index);
  return goTo;
}

void RemovalWalk::VisitItem(FileItemRec& item, int index, Pass pass) {
  // Not for the entries that are passed over: polls with no work between them look like waiting, and nap.
  MainLoop();
  FolderID parent = ChosenDestination();
  const bool onPath = item.locationKind == LocationKind::kInstallFolder;
  if ((onPath ? GetPathDirID(index, parent) : GetExtractDirID(index, parent)) != noErr) return;

  if (item.IsFolder()) {
    if (OSErr err = FindOrCreateFolder(item, parent)) return NoteFailure(err);
    if (pass == Pass::kForward) return;
  }
  if (item.shadowFlags.Has(ShadowFlag::kLinked) && !inLinkedFolder_) {
    sawLinkedEntry_ = true;
  } else {
    Remove(item, parent);
  }
}

void RemovalWalk::Remove(FileItemRec& item, FolderID parent) {
  UpdateCounter();
  CheckCodeResource(item, parent, item.codeBeforeID, CodeMessage::kBeforeItem);

  const OSErr err = DeleteItem(item, parent);
  LogRemoval(NameOnDisk(item), err);
  if (err != noErr) return NoteFailure(err);
  outcome_.removedAny = true;
}

// They hold copies of a shadow folder's contents.
OSErr RemovalWalk::RemoveLinkedFolders() {
  if (!sawLinkedEntry_) return noErr;
  // What happens in them does not count for the uninstall's last message.
  const ScopedValue outcome(outcome_, Outcome());
  const ScopedValue linked(inLinkedFolder_, true);
  for (int index = gnFiles - 1; index >= 0; --index) {
    const FileItemRec& entry = gfFiles[index];
    // Marked for removal or not, but only once the walk has found where it is: a folder that it did not find
    // has no place in this run, and its copies would be looked for in some other folder.
    if (entry.IsFolder() && entry.shadowFlags.Has(ShadowFlag::kLinked) &&
        entry.flags.Has(ItemFlag::kCreated)) {
      DeleteShadowFolderItems(index);
      if (TerminationRequested()) return kUserStopped;
    }
  }
  return noErr;
}

void RemovalWalk::DeleteShadowFolderItems(int linkedIndex) {
  const FileItemRec linked = gfFiles[linkedIndex];
  const int shadowIndex = UniqueID2Index(linked.shadowSourceID());
  if (shadowIndex < 0) return;

  const ShadowFolderStandIn standIn(shadowIndex, linked.installedFolder());
  if (Walk(shadowIndex + 1, EndOfContents(shadowIndex)) != noErr) return;

  UpdateCounter();
  const Result<CatInfo> folder = PBGetCatInfoSync(linked.installedFolder());
  if (!folder) return LogRemoval(NameOnDisk(linked), folder.error());
  HRstFLock(folder->spec);
  LogRemoval(NameOnDisk(linked), DeleteFolder(folder->spec));
}

void RemovalWalk::NoteFailure(OSErr error) {
  if (error == fnfErr) return;
  outcome_.failed = true;
  if (outcome_.firstError == noErr && error != fBsyErr) outcome_.firstError = error;
}

void RemovalWalk::UpdateCounter() {
  SetProgressnFiles(std::max(counter_--, 0));
  ForceProgressUpdate();
}

void RemovalWalk::RunCounterDown() {
  while (counter_ >= 0) UpdateCounter();
}
