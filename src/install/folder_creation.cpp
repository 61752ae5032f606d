#include "install/folder_creation.h"

#include <algorithm>

#include "actions/action_entries.h"
#include "archive/catalog.h"
#include "archive/catalog_entries.h"
#include "archive/variables.h"
#include "common/alerts.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "common/results.h"
#include "install/destination_folders.h"
#include "install/long_names.h"
#include "install/permissions.h"
#include "install/plain_copy.h"
#include "install/replace_rules.h"
#include "install/replaced_packages.h"
#include "install/rollback.h"
#include "install/run_flags.h"
#include "platform/core/byte_stream.h"
#include "shell/external_code.h"
#include "shell/install_log.h"
#include "shell/settings.h"

namespace {

constexpr int16_t kViewNotKept = 0x0010;  // a bit of a folder's view that is never written

OSErr ReportFolderError(OSErr err) {
  if (err != noErr && err != kSkipped && err != kUserStopped && !gIsUnInstall) {
    GenericTellUser(msg::kCannotCreateFolder, err);
  }
  return err;
}

// Only what the run creates takes the log: a folder that was there already is not named, nor does it hold
// the log.
void LogFolder(const FoundFolder& folder) {
  if (folder.existed) return;
  const bool isFirst = gLogRefNum == 0;
  CreateLogFile(folder.id);
  if (gLogRefNum == 0) return;
  WriteLogFile2(isFirst ? msg::kLogFirstFolder : msg::kLogFolderCreated, GetFullPathNameLog(folder.id));
}

Result<FoundFolder> FindOrCreate(const FileItemRec& entry, const FSSpec& place) {
  const Result<FolderID> existing = FSpGetDirectoryID(place);
  if (existing) return FoundFolder{.id = *existing, .existed = true};
  if (existing.error() == dirNFErr && ItemExists(place)) {
    if (OSErr err = gIsUnInstall ? fnfErr : FileFolderReplace(entry, place, ItemKind::kFolder)) {
      return Failure(err);
    }
  } else if (existing.error() != fnfErr) {
    return existing.failure();
  }

  const Result<FolderID> created = FSpDirCreate(place);
  if (!created) return created.failure();
  if (!entry.IsAction()) RecordCreatedItem(place);  // what an action does is never undone
  SetInstalledFolderUnixPrivs(place, entry);
  return FoundFolder{.id = *created};
}

void MarkCreated(FileItemRec& entry, const FoundFolder& folder) {
  entry.SetInstalledFolder(folder.id);
  entry.flags.Set(ItemFlag::kCreated);
  entry.flags.Set(ItemFlag::kInstalled);
  entry.pathResolved = true;
  if (!folder.existed) entry.SetFolderIsNew(true);
}

OSErr ApplyFolderInfo(const FileItemRec& item, FolderID parent) {
  DirAttributes attributes = {.finderInfo = RecordFrom<DInfo>(item.finderInfoBytes()),
                              .dates = {item.creationDate, item.modificationDate},
                              .scroll = item.dataForkOffset,
                              .scriptWord = item.crc};
  attributes.finderInfo.frView &= ~kViewNotKept;
  if (!KeepsFinderPosition(item)) attributes.finderInfo.frLocation = kKeepLocation;
  return SetDirAttributes(ItemIn(parent, item.name), attributes);
}

// Makes sure of folder entry `index`, which the walk has not installed or has yet to come to, and of those
// around it. `folder` comes out as that folder.
OSErr CreatePath(int index, FolderID& folder) {
  FileItemRec& entry = gfFiles[index];
  if (entry.flags.Has(ItemFlag::kCreated)) {
    folder = {entry.pathResolved ? entry.installedVRefNum.value() : folder.vRefNum, entry.installedDirID};
    return noErr;
  }
  if (OSErr err = GetPathDirID(index, folder)) return err;
  if (entry.HasOption(FileOption::kFolderNotCreated)) return noErr;
  if (OSErr err = GetExtractDirID(index, folder)) return err;

  FileItemRec item = entry;
  ReplaceVarsInStr_ROUTINE(item.name);
  const Result<FoundFolder> found = CreateDirectoryErr(item, folder);
  if (!found) return ReportFolderError(found.error());
  MarkCreated(entry, *found);
  const FolderID parent = std::exchange(folder, found->id);
  return found->existed || gIsUnInstall ? noErr : ReportFolderError(ApplyFolderInfo(item, parent));
}

OSErr CreateMergeToFolder(int index, FolderID& folder) {
  const std::optional<int> target = EarlierEntry(gfFiles[index].linkedID, index);
  if (!target) return fnfErr;
  return gfFiles[*target].IsFolder() ? CreatePath(*target, folder) : kSkipped;
}

// A folder that has contents, none of which is sure to come, is left for the first that does to create.
bool SkipEmptyFolder(int index) {
  const FileItemRec& folder = gfFiles[index];
  if (folder.HasOption(FileOption::kFolderNotCreated)) return true;
  if (folder.shadowFlags.Has(ShadowFlag::kLinked) || CheckPrefBit(PrefBit::kNeverSkipFolders)) return false;

  const std::span contents = std::span(gfFiles).first(EndOfContents(index)).subspan(index + 1);
  return !contents.empty() && std::ranges::none_of(contents, [&](const FileItemRec& item) {
    if (item.IsAction() && GetActionMoveToLoc(item) == MoveCode::kRelativePath) return true;
    return item.depth == folder.depth + 1 && !item.flags.Has(ItemFlag::kDone) &&
           (item.locationKind == LocationKind::kInstallFolder || item.locationKind == LocationKind::kMerge);
  });
}

OSErr FindParent(const FileItemRec& item, int index, FolderID& folder) {
  if (item.locationKind == LocationKind::kInstallFolder) return GetPathDirID(index, folder);
  const OSErr err = GetExtractDirID(index, folder);
  return err == kSkipped && item.locationKind == LocationKind::kMerge ? CreateMergeToFolder(index, folder)
                                                                      : err;
}

// Whether replacing the package that is there would take part of the new one with it: plain copies that were
// installed ahead of the walk, or those that are yet to be read from it.
bool HoldsOwnContents(int index, const FSSpec& place, FolderID package) {
  const FileItemRec& entry = gfFiles[index];
  if (entry.flags.Has(ItemFlag::kCreated) && entry.installedFolder() == package) return true;
  return entry.diskNumber != 0 && Index2FSSpec(index).value_or({}) == place;
}

// A package is one item to the user, so one that exists is replaced like a file, and not merged into.
Result<FoundFolder> CreateOrReplaceFolder(FileItemRec& item, int index, FolderID parent) {
  const Result<FoundFolder> found = CreateDirectoryErr(item, parent);
  if (!found || !found->existed || !(item.finderFlags & kHasBundle)) return found;
  const FSSpec place = ItemIn(parent, item.name);
  if (HoldsOwnContents(index, place, found->id)) return found;
  if (OSErr err = ReplaceFile(place, item, item.replaceFlags)) return Failure(err);
  const Result<FoundFolder> created = CreateDirectoryErr(item, parent);
  if (created && !item.replaceFlags.keepsOldItem()) NoteReplacedPackage(found->id, created->id);
  return created;
}

}  // namespace

// Looking backwards from the entry would take as long as its folder is large, for every file in it.
std::optional<int> EnclosingEntry(int index) {
  static std::vector<std::optional<int>> folderOf;
  static uint32_t reading = 0;
  // Entries read afresh may hold as many as before, and lie in other folders.
  if (reading != EntriesReading() || folderOf.size() != gfFiles.size()) {
    reading = EntriesReading();
    folderOf.clear();
    std::optional<int> lastFolder;
    for (int entry = 0; entry < std::ssize(gfFiles); ++entry) {
      std::optional<int> folder = lastFolder;
      while (folder && gfFiles[*folder].depth >= gfFiles[entry].depth) folder = folderOf[*folder];
      folderOf.push_back(folder);
      if (gfFiles[entry].IsFolder()) lastFolder = entry;
    }
  }
  return folderOf[index];
}

Result<FoundFolder> CreateDirectoryErr(FileItemRec& entry, FolderID parent) {
  const Result<FSSpec> place = EntryItemIn(parent, entry);
  if (!place) return place.failure();
  entry.name = place->name.view();
  const Result<FoundFolder> folder = FindOrCreate(entry, *place);
  if (folder && !gIsUnInstall) LogFolder(*folder);
  return folder;
}

OSErr GetPathDirID(int index, FolderID& folder) {
  const std::optional<int> enclosing = index >= 0 ? EnclosingEntry(index) : std::nullopt;
  return enclosing ? CreatePath(*enclosing, folder) : noErr;
}

OSErr InstallFolder(FileItemRec& item, int index, FolderID folder) {
  if (SkipEmptyFolder(index)) return noErr;
  if (OSErr err = FindParent(item, index, folder)) return err;
  if (OSErr err = CheckCodeResource(item, folder, item.codeBeforeID, CodeMessage::kBeforeItem)) return err;
  if (gPBExtern.SkipsItem()) return kSkipped;

  Result<FoundFolder> found = CreateOrReplaceFolder(item, index, folder);
  if (!found) return ReportFolderError(found.error());
  MarkCreated(item, *found);
  if (!found->existed) {
    if (CheckPrefBit(PrefBit::kFinderInfoFromSource)) GetFolderInfo(item, index);
    if (OSErr err = ApplyFolderInfo(item, folder)) return ReportFolderError(err);
  }
  return CheckCodeResource(item, found->id, item.codeAfterID, CodeMessage::kAfterItem);
}
