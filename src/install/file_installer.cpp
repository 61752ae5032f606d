#include "install/file_installer.h"

#include "archive/catalog.h"
#include "archive/selection.h"
#include "common/alerts.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "install/desktop_icons.h"
#include "install/destination_folders.h"
#include "install/long_names.h"
#include "install/merge_files.h"
#include "install/permissions.h"
#include "install/progress_accounting.h"
#include "install/replace_rules.h"
#include "install/replaced_packages.h"
#include "install/rollback.h"
#include "install/run_flags.h"
#include "install/shadow_files.h"
#include "install/stop_polling.h"
#include "platform/core/byte_stream.h"
#include "platform/core/clock.h"
#include "platform/core/text_utils.h"
#include "screens/progress.h"
#include "shell/event_suite.h"
#include "shell/external_code.h"
#include "shell/install_log.h"

namespace {

// Made in a temporary folder to update or merge into another file. Most are used up before the run ends.
std::vector<FSSpec> gUsedUpFiles;

Result<FSSpec> CreateTemporaryFile(VRefNum volume) {
  static Ticks number = TickCount();
  const Result<FolderID> folder = GetTemporaryFolder(volume);
  if (!folder) return folder.failure();
  while (true) {
    const FSSpec file = ItemIn(*folder, NumToString(number++));
    const OSErr err = CreateFile(file);
    if (err == noErr) return file;
    // A name that is taken goes to the next number: what holds it, a shadow file or an item moved aside, is
    // still wanted.
    if (err != dupFNErr) return Failure(err);
  }
}

// The file is only a means of changing another, so it takes no place in the destination.
bool IsUsedUp(const FileItemRec& item) { return FileIsUpdateFile(item) || IsMergedIntoFile(item); }

OSErr MakeRoom(const FSSpec& place, FileItemRec& item) {
  const Result<FolderID> folder = FSpGetDirectoryID(place);
  if (folder) return FileFolderReplace(item, place, ItemKind::kFile);
  return folder.error() == dirNFErr ? ReplaceFile(place, item, item.replaceFlags) : folder.error();
}

// A merge's file is made in the temporary folder and used up, so a file of its name in its target's folder
// only decides whether the merge goes ahead.
OSErr LetNamesakeDecide(const FileItemRec& item, const FSSpec& place) {
  if (FSpGetDirectoryID(place).error() != dirNFErr) return noErr;
  // It is what the merge goes into: the rule would have the target itself moved aside.
  if (IsMergeTarget(item, place)) return noErr;
  // Asked about, never replaced: the user's file would be moved aside and lost for nothing.
  return ReportCreationError(ReplaceRuleAllows(place, item));
}

// What may stand in the way of the new file is settled before its contents are looked for. A copy on a disk
// may be missing, and the user is asked about a folder in its place before that shows.
OSErr SettlePlace(FileJob& job) {
  // Its place is a new one in the temporary folder, where nothing can bear its name.
  if (FileIsUpdateFile(job.item)) return CheckReplaceExists(false, job.item);
  const Result<FSSpec> place = EntryItemIn(job.folder, job.item);
  if (!place) return ReportCreationError(place.error());
  job.item.name = place->name.view();
  job.file = *place;
  // Before the question about a folder, or a folder moved aside would leave the rule nothing to replace.
  if (OSErr err = CheckReplaceExists(ItemExists(*place), job.item)) return err;
  // Nothing is asked about a folder in a merge's place: moved aside, it would be lost for nothing.
  if (IsMergedIntoFile(job.item)) return noErr;
  if (job.item.diskNumber == 0 || !FSpGetDirectoryID(*place)) return noErr;
  return ReportCreationError(FileFolderReplace(job.item, *place, ItemKind::kFile));
}

// Most names are free, so the file is created first and questions are asked afterwards.
Result<FSSpec> CreateInPlace(const FSSpec& place, FileItemRec& item) {
  OSErr err = CreateFile(place);
  if (err == dupFNErr && (err = MakeRoom(place, item)) == noErr) err = CreateFile(place);
  return err == noErr ? Result<FSSpec>(place) : Failure(err);
}

OSErr MyCreateFile(FileJob& job) {
  CreateLogFile({job.folder.vRefNum, fsRtDirID});
  if (!KeepsFinderPosition(job.item)) job.item.finderFlags &= ~kHasBeenInited;  // the Finder is to place it
  const Result<FSSpec> file =
      IsUsedUp(job.item) ? CreateTemporaryFile(job.folder.vRefNum) : CreateInPlace(job.file, job.item);
  if (!file) return ReportCreationError(file.error());
  job.file = *file;
  RecordCreatedItem(*file);
  if (IsUsedUp(job.item)) gUsedUpFiles.push_back(*file);
  return noErr;
}

// The old item is aside while the new one is filled, and comes back if that does not succeed.
OSErr CreateAndFill(FileJob& job, ContentSource& source, WantedForks wanted) {
  // From before the question about a folder in the way, or one moved aside for a copy that is then passed
  // over would be lost.
  JournalRange steps = {.begin = JournalEnd()};
  OSErr err = SettlePlace(job);
  if (err == noErr) err = source.Locate();
  // Only now: the rule compares the dates, type and creator of a copy on a disk, which it has just given.
  if (err == noErr && IsMergedIntoFile(job.item)) err = LetNamesakeDecide(job.item, job.file);
  if (err == noErr) err = MyCreateFile(job);
  steps.end = JournalEnd();  // a change of disk in mid-file records the steps of other entries
  if (err == noErr) err = source.Fill(job.file, wanted);
  if (err != noErr && err != kSkipped) return err;  // the rollback undoes all of them, in their order
  if (HasChangedSince(steps.end, job.file)) return kSkipped;  // one of those has replaced this file in turn
  if (err == noErr) return noErr;
  const OSErr undone = UndoSteps(steps);
  return undone != noErr ? ReportCreationError(undone) : kSkipped;
}

bool IsRestartItem(const FileItemRec& item, VRefNum volume) {
  return !gIsSubInstaller && item.HasOption(FileOption::kRestartItem) && volume == GetBootDriveVRefNum();
}

OSErr ApplyAttributes(FileItemRec& item, const FSSpec& file) {
  const OSErr err = SetFileAttributes(file, RecordFrom<FInfo>(item.finderInfoBytes()),
                                      {item.creationDate, item.modificationDate});
  if (item.finderFlags & kHasBeenInited) AddIcons2DeskTop2(item, file);
  if (err != noErr) return err;
  SetInstalledFileUnixPrivs(file, item);
  if (item.locationKind == LocationKind::kMerge) {
    if (OSErr err = FixMergeFiles(item, file)) return err;
  }
  if (item.HasOption(FileOption::kLock)) HSetFLock(file);
  return noErr;
}

OSErr FinishFile(FileJob& job) {
  FileItemRec& item = job.item;
  item.flags.Set(ItemFlag::kInstalled);
  item.SetInstalledFolder(job.folder);
  if (IsRestartItem(item, job.folder.vRefNum)) gInstalledRestartItem = true;
  if (OSErr err = ApplyAttributes(item, job.file)) return err;  // the run's failure tells of it
  FolderID folder = FileIsUpdateFile(item) ? job.file.parent() : job.folder;
  return CheckCodeResource(item, folder, item.codeAfterID, CodeMessage::kAfterItem);
}

OSErr SkipFile(const FileJob& job) {
  const Result<FSSpec> place = EntryItemIn(job.folder, job.item);
  const OSErr err = place && !IsUsedUp(job.item) ? KeepFromReplacedPackage(*place) : noErr;
  return err == noErr ? kSkipped : ReportCreationError(err);
}

OSErr PlaceFile(FileJob& job, ContentSource& source) {
  FileItemRec& item = job.item;
  if (item.locationKind != LocationKind::kInstallFolder) {
    if (OSErr err = GetExtractDirID(job.index, job.folder)) return err;
  }
  if (OSErr err = CheckCodeResource(item, job.folder, item.codeBeforeID, CodeMessage::kBeforeItem)) {
    return err;
  }
  if (gPBExtern.SkipsItem()) return kSkipped;
  const WantedForks wanted = {.data = gPBExtern.forkMask != ForkMask::kResourceOnly,
                              .resource = gPBExtern.forkMask != ForkMask::kDataOnly};
  SetProgName2(item);

  const OSErr err = CreateAndFill(job, source, wanted);
  return err == kSkipped ? SkipFile(job) : err;
}

OSErr MakeShadowFile(FileJob& job, ContentSource& source) {
  // A plain copy's shadow file waits in the temporary folder of the disk that the entry goes to.
  if (job.item.diskNumber != 0 && job.item.locationKind != LocationKind::kInstallFolder) {
    if (OSErr err = GetExtractDirID(job.index, job.folder)) return err;
  }
  if (OSErr err = source.Locate()) return err;
  const Result<FSSpec> file = CreateTemporaryFile(job.folder.vRefNum);
  if (!file) return ReportCreationError(file.error());
  // It is listed first, so that it is deleted however the filling ends.
  AddFSSpec2ShadowHdl(job.item.uniqueID, *file);
  // Checked like any extracted file: the copies made from it are not, and would all be damaged.
  const OSErr err = source.Fill(*file, {});
  if (err != noErr) GiveUpShadowFile(job.item.uniqueID);
  return err;
}

}  // namespace

OSErr InstallFile(FileJob& job, ContentSource& source) {
  if (job.asShadow) return MakeShadowFile(job, source);
  OSErr err = PlaceFile(job, source);
  if (err == kSkipped) Add2Progress(job.item.forkBytes());  // what was not read counts all the same
  const bool filled = err == noErr;
  // Its forks have been counted as they were read, also when the finishing steps give it up.
  if (filled) err = FinishFile(job);
  CountFileDone();
  // Whatever its finishing gave: a stop that waits now ends the run as a stop.
  return filled && MyProgressAbort() ? kUserStopped : err;
}

void DeleteUsedUpFiles() {
  for (const FSSpec& file : std::exchange(gUsedUpFiles, {})) DiscardItem(file);
}

void DiscardUsedUpFile(const FSSpec& file) {
  // Its name is free again, and a user's item moved aside later may take it: that one must not go with it.
  // One that could not be deleted keeps its name, and is tried again at the end of the run.
  if (DiscardItem(file) == noErr) std::erase(gUsedUpFiles, file);
}

OSErr TellUserAboutFile(Message message, OSErr error, std::string_view name) {
  if (error == noErr || error == kSkipped || error == kUserStopped || gReceivedAbortEvent) return error;
  ParamText(name);
  GenericTellUser(message, error);
  return error;
}

OSErr GenericReadUser(Message message, OSErr error, std::string_view name) {
  return TellUserAboutFile(error == ioErr ? msg::kDiskError : message, error, name);
}

OSErr ReportCreationError(OSErr error) { return TellUserAboutFile(msg::kCannotCreateFile, error); }

OSErr ReportExtractionError(OSErr error, std::string_view name) {
  return GenericReadUser(error == dskFulErr ? msg::kDiskFullWhileWriting : msg::kCannotInstallFile, error,
                         name);
}
