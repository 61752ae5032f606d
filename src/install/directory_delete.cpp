#include "install/directory_delete.h"

#include "install/rollback.h"
#include "install/stop_polling.h"
#include "platform/files/catalog.h"

namespace {

OSErr DeleteDirectoryContents(FolderID folder, Deletion kind) {
  const Result<std::vector<FolderEntry>> entries = ListFolder(folder);
  if (!entries) return entries.error();
  for (const FolderEntry& entry : *entries) {
    const FSSpec item = ItemIn(folder, entry.name);
    const OSErr err = entry.isFolder ? DeleteDirectory(item, kind) : DiscardItem(item);
    if (err != noErr && err != fnfErr) return err;
    if (kind == Deletion::kStoppable && GiveProgressTime() != noErr) return kUserStopped;
  }
  return noErr;
}

}  // namespace

OSErr DeleteDirectory(const FSSpec& folder, Deletion kind) {
  const Result<FolderID> id = FSpGetDirectoryID(folder);
  if (!id) return id.error();
  if (id->dirID == fsRtDirID) return fBsyErr;
  if (OSErr err = DeleteDirectoryContents(*id, kind)) return err;
  return DiscardItem(folder);
}
