#include "install/directory_copy.h"

#include "actions/item_tests.h"
#include "actions/replace_existing.h"
#include "archive/file_item.h"
#include "common/file_layer.h"
#include "install/folder_creation.h"
#include "install/fork_copy.h"
#include "install/stop_polling.h"
#include "platform/core/scope_exit.h"
#include "platform/files/catalog.h"
#include "platform/files/desktop_database.h"
#include "platform/files/names.h"

namespace {

// The lock comes last, as it would be in the way of the rest.
OSErr CopyFileMgrAttributes(const CatInfo& source, const FSSpec& copy) {
  DTCopyComment(source.spec, copy);
  FInfo finderInfo = source.finderInfo;
  finderInfo.fdFlags &= ~kHasBeenInited;
  const OSErr err = PBSetCatInfoSync(copy, {.finderInfo = finderInfo,
                                            .extendedInfo = source.extendedInfo,
                                            .creationDate = source.creationDate,
                                            .modificationDate = source.modificationDate});
  FSSetPermissions(copy, source.permissions);
  if (source.isLocked) HSetFLock(copy);
  return err;
}

// An empty fork is not opened for the copy, so this is what tells an empty file from a pipe or a device.
OSErr CheckReadable(const FSSpec& file) {
  const Result<RefNum> fork = FSpOpenDF(file, fsRdPerm);
  return fork ? FSClose(*fork) : fork.error();
}

Result<FolderID> FindOrCreateForAction(const FSSpec& folder, FileItemRec action) {
  action.name = folder.name.view();
  const Result<FoundFolder> found = CreateDirectoryErr(action, folder.parent());
  if (!found) return found.failure();
  return found->id;
}

// A shortened name stands for the long one in every folder, so the copy is created under its long name.
Result<FSSpec> PlaceOfCopy(const CatInfo& source, FolderID destination, std::string_view copyName) {
  const std::string_view name = copyName.empty() ? source.spec.name.view() : copyName;
  if (!IsValidItemName(name) || name.size() > Str63::capacity()) return Failure(bdNamErr);
  return ItemIn(destination, name);
}

OSErr CopyFileWith(const FSSpec& source, FolderID destination, std::string_view copyName,
                   MutableByteSpan buffer) {
  if (OSErr err = CheckReadable(source)) return err;
  const Result<CatInfo> info = PBGetCatInfoSync(source);
  if (!info) return info.error();
  const Result<FSSpec> copy = PlaceOfCopy(*info, destination, copyName);
  if (!copy) return copy.error();

  if (OSErr err = PBHCreateSync(*copy)) return err;
  ScopeExit deletePartialCopy([&] { HDelete(*copy); });
  // Only a fork that holds something is opened on either side.
  for (const auto& [fork, length] :
       {std::pair(Fork::kData, info->dataLength), {Fork::kResource, info->rsrcLength}}) {
    if (length == 0) continue;
    const auto copyAll = [&](RefNum from, RefNum to) { return CopyFork(from, to, buffer); };
    if (OSErr err = WithForksOf(source, *copy, fork, copyAll)) return err;
  }
  // Any other file is of use without its attributes, but it is they that make a link one.
  const OSErr err = CopyFileMgrAttributes(*info, *copy);
  if (err != noErr && info->IsSymbolicLink()) return err;
  deletePartialCopy.Dismiss();
  return noErr;
}

class TreeCopy {
 public:
  TreeCopy(const DirectoryCopyOptions& options, MutableByteSpan buffer)
      : options_(options), buffer_(buffer) {}

  OSErr CopyFolder(const CatInfo& source, const FSSpec& copy) const {
    const Result<FolderID> folder =
        options_.action ? FindOrCreateForAction(copy, *options_.action) : FSpDirCreate(copy);
    if (!folder) return folder.error();
    // A folder found for the copy that holds the source would have the source copied into itself.
    if (options_.action && FolderLiesWithin(source.folder(), *folder)) return badMovErr;
    if (OSErr err = CopyLevel(source.folder(), *folder)) return err;
    if (OSErr err = CopyFileMgrAttributes(source, copy)) return err;
    if (options_.copied) options_.copied(source.spec, true);
    return noErr;
  }

 private:
  OSErr CopyLevel(FolderID source, FolderID destination) const {
    const Result<std::vector<FolderEntry>> entries = ListFolder(source);
    if (!entries) return entries.error();
    for (const FolderEntry& entry : *entries) {
      if (OSErr err = GiveProgressTime()) return err;
      const FSSpec item = ItemIn(source, entry.name);
      if (options_.filter && !options_.filter(item, entry.isFolder)) continue;
      const OSErr err = entry.isFolder ? CopyInnerFolder(item, destination) : CopyFile(item, destination);
      if (err != noErr && err != kSkipped) return err;
    }
    return noErr;
  }

  OSErr CopyInnerFolder(const FSSpec& item, FolderID destination) const {
    const Result<CatInfo> info = PBGetCatInfoSync(item);
    return info ? CopyFolder(*info, ItemIn(destination, item.name)) : info.error();
  }

  OSErr CopyFile(const FSSpec& item, FolderID destination) const {
    const auto attempt = [&] { return CopyFileWith(item, destination, {}, buffer_); };
    const OSErr err =
        options_.action ? RetryAfterReplacing(item, ItemIn(destination, item.name), *options_.action, attempt)
                        : attempt();
    if (err == noErr && options_.copied) options_.copied(item, false);
    return err;
  }

  const DirectoryCopyOptions& options_;
  MutableByteSpan buffer_;  // one for all the files
};

}  // namespace

OSErr FSpFileCopy(const FSSpec& source, FolderID destination, std::string_view copyName) {
  Result<Bytes> buffer = FileCopyBuffer();
  return buffer ? CopyFileWith(source, destination, copyName, *buffer) : buffer.error();
}

OSErr FSpDirectoryCopy(const FSSpec& source, FolderID destination, const DirectoryCopyOptions& options) {
  Result<Bytes> buffer = FileCopyBuffer();
  if (!buffer) return buffer.error();
  const Result<CatInfo> info = PBGetCatInfoSync(source);
  if (!info) return info.error();
  if (!info->isFolder) return dirNFErr;
  if (LiesWithin(destination, source)) return badMovErr;
  const Result<FSSpec> copy = PlaceOfCopy(*info, destination, options.copyName);
  if (!copy) return copy.error();
  return *copy == info->spec ? dupFNErr : TreeCopy(options, *buffer).CopyFolder(*info, *copy);
}
