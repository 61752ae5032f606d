#include "actions/copy_and_move.h"

#include "actions/item_tests.h"
#include "actions/replace_existing.h"
#include "common/file_layer.h"
#include "common/paths.h"
#include "common/results.h"
#include "install/destination_folders.h"
#include "install/directory_copy.h"
#include "install/moved_items.h"
#include "install/segments.h"
#include "install/stop_polling.h"
#include "platform/files/folders.h"
#include "platform/files/names.h"
#include "platform/files/volumes.h"
#include "screens/candidate_volumes.h"

namespace {

// The name that the entry gives to a copy, else the item's own.
Str63 CopyName(const FileItemRec& entry, const FSSpec& item) {
  return entry.secondName.empty() ? item.name : Str63(entry.secondName.view());
}

// A folder is merged into one that is there already, so the rule is asked about its files, not about it; a
// -48 that the copy meets all the same goes to the rule, and the copy is tried once more.
OSErr CopyReplacing(FileItemRec& entry, const FSSpec& item, FolderID destination,
                    DirectoryCopyOptions options = {}) {
  options.copyName = CopyName(entry, item);
  options.action = &entry;
  const FSSpec copy = ItemIn(destination, options.copyName);
  if (HasFolderFormTarget(entry)) {
    return RetryAfterReplacing(item, copy, entry,
                               [&] { return FSpDirectoryCopy(item, destination, options); });
  }
  return RetryAfterReplacing(item, copy, entry,
                             [&] { return FSpFileCopy(item, destination, options.copyName); });
}

OSErr MoveWithinVolume(const FileItemRec& entry, const FSSpec& item, FolderID destination) {
  // Already there, or into itself: the replace rule would find the item in its own way and clear it away.
  if (item.parent() == destination || LiesWithin(destination, item)) return paramErr;
  FSpSetFinderFlag(item, kHasBeenInited, false);  // so that the Finder gives it a place in its new folder
  const OSErr err = RetryAfterReplacing(item, ItemIn(destination, item.name), entry,
                                        [&] { return PBCatMoveSync(item, destination); });
  return GiveProgressTime() != noErr ? kUserStopped : err;
}

OSErr MoveBetweenVolumes(FileItemRec& entry, const FSSpec& item, FolderID destination) {
  std::vector<FSSpec> copied;
  const auto note = [&](const FSSpec& source, bool) { copied.push_back(source); };
  if (OSErr err = CopyReplacing(entry, item, destination, {.copied = note})) return err;
  if (!HasFolderFormTarget(entry)) copied.push_back(item);
  if (OSErr err = FlushVol(destination.vRefNum)) return err;

  // A folder comes after its contents, and resists while it holds something that was not copied.
  for (const FSSpec& source : copied) DeleteFile(source);
  return noErr;
}

}  // namespace

Result<FolderID> GetMoveToLocation(const ActionSite& site, VRefNum itemVolume, Message prompt,
                                   std::string_view name) {
  const MoveCode code = GetActionMoveToLoc(site.entry);
  FolderID folder = site.current;
  switch (code) {
    using enum MoveCode;
    case kInstallVolumeRoot: return FolderID{gVolume, fsRtDirID};
    case kFirstVolumeRoot: return FirstCandidateRoot();
    case kGivenVolumeRoot: return FolderID{site.current.vRefNum, fsRtDirID};
    case kOwnVolumeRoot: return FolderID{itemVolume, fsRtDirID};
    case kTrash: return FindFolder(itemVolume, kTrashFolderType, kCreateFolder);
    case kMovedItems: return CreateMovedFolder();
    case kCurrentFolder: return folder;
    case kRelativePath:
      if (OSErr err = GetPathDirID(site.index, folder)) return Failure(err);
      return folder;
    default: break;
  }
  if (code < MoveCode::kFirstInstallLocation) return Failure(fnfErr);

  const LocationRequest request = {.index = site.index,
                                   .kind = LocationKind(int(code) - kMoveToLocationBias),
                                   .linkedID = uint16_t(site.entry.destinationParam()),
                                   .volumeSelector = site.entry.moveVolSelector,
                                   .prompt = prompt,
                                   .name = name};
  if (OSErr err = GetExtractDirID2(request, folder)) return Failure(err);
  return folder;
}

// A volume's root is not an item that a folder could hold: copying or moving it would take in the whole disk.
OSErr CopyItem(const ActionSite& site, const FSSpec& item) {
  if (IsRootFolder(item)) return kProtectedFolder;
  const Str63 name = CopyName(site.entry, item);
  if (!IsValidItemName(name)) return bdNamErr;  // a name such as ".." would put the copy outside its folder

  const Result<FolderID> destination = GetMoveToLocation(site, item.vRefNum, msg::kPromptCopy, name);
  if (!destination) return destination.error();
  if (ItemIn(*destination, name) == item) return kSkipped;
  return CopyReplacing(site.entry, item, *destination);
}

OSErr MoveItem(const ActionSite& site, const FSSpec& item) {
  if (IsRootFolder(item)) return kProtectedFolder;
  const Result<FolderID> destination = GetMoveToLocation(site, item.vRefNum, msg::kPromptMove, item.name);
  if (!destination) return destination.error();
  return destination->vRefNum == item.vRefNum ? MoveWithinVolume(site.entry, item, *destination)
                                              : MoveBetweenVolumes(site.entry, item, *destination);
}
