// Making, moving and deleting items. An item's AppleDouble file goes where the item goes.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>

#include "platform/files/catalog.h"
#include "platform/files/host_apple_double.h"
#include "platform/files/host_folders.h"
#include "platform/files/host_names.h"

using host::Access;
using host::Item;
using host::Status;

namespace {

// Renames in one step that fails if the new name is taken. Only when the host answers EINVAL does
// it fall back on looking first and then renaming.
OSErr RenameWithoutReplacing(const Item& from, const Item& to) {
  if (renameat2(from.folder(), from.name.c_str(), to.folder(), to.name.c_str(), RENAME_NOREPLACE) == 0) {
    return noErr;
  }
  // EINVAL has two meanings here: the file system lacks RENAME_NOREPLACE, or a folder would go
  // into itself. The plain rename below tells them apart.
  if (errno != EINVAL) return host::LastError();
  // Some file systems do not know the flag.
  if (to.status()) return dupFNErr;
  if (renameat(from.folder(), from.name.c_str(), to.folder(), to.name.c_str()) == 0) return noErr;
  // No flag was passed this time, so EINVAL means that a folder was to be moved into itself or
  // something below it.
  return errno == EINVAL ? badMovErr : host::LastError();
}

// Renames the item, then its AppleDouble file, then notes a folder's new place. Both items must be
// on one volume, which the callers see to.
OSErr Move(const Item& from, const Item& to) {
  if (from.IsVolumeRoot() || to.IsVolumeRoot()) return badMovErr;
  host::EndNewFile();
  const Result<Status> status = from.status();
  // A move to the same place succeeds if the item exists. Passed on to the rename, it would find
  // its own name taken and give dupFNErr.
  if (!status || (from.parent == to.parent && from.name == to.name)) return status.error();
  if (const OSErr err = RenameWithoutReplacing(from, to)) return err;
  if (const OSErr err = host::MoveAppleDouble(from, to)) {
    // The item goes back to its old name, so that it is not parted from its AppleDouble file. The
    // caller gets the error of the second move, whether or not this one works.
    RenameWithoutReplacing(to, from);
    return err;
  }
  // The status from before the rename still identifies the folder, since a rename keeps its device
  // and inode number.
  if (S_ISDIR(status->stx_mode)) to.volume->folders.Note(to.parent, to.name, *status);
  return noErr;
}

// A folder that holds nothing but AppleDouble files whose items are gone looks empty, so it must go as one.
bool RemoveOrphans(const Item& item) {
  const host::Descriptor folder = host::OpenAt(item.folder(), item.name, O_PATH | O_DIRECTORY);
  const std::vector<host::Entry> entries = host::ReadEntries(folder.get()).value_or({});
  const auto isOrphan = [](const host::Entry& entry) {
    return entry.name.starts_with(host::kAppleDoublePrefix);
  };
  const auto remove = [&](const host::Entry& entry) {
    return unlinkat(folder.get(), entry.name.c_str(), 0) == 0;
  };
  // All names are checked before the first file is removed, so a folder with a real item in it
  // loses nothing. An empty list passes both tests, and DeleteFolder then simply tries again.
  return std::all_of(entries.begin(), entries.end(), isOrphan) &&
         std::all_of(entries.begin(), entries.end(), remove);
}

OSErr DeleteFolder(const Item& item, const Status& status) {
  const auto remove = [&] { return host::ErrorOf(unlinkat(item.folder(), item.name.c_str(), AT_REMOVEDIR)); };
  OSErr err = item.IsVolumeRoot() ? fBsyErr : remove();
  // Orphans are looked for only after the host has refused because the folder is not empty. Most
  // deletions thus need no listing, and a root is never touched.
  if (err == fBsyErr && !item.IsVolumeRoot() && RemoveOrphans(item)) err = remove();
  if (!err) item.volume->folders.NoteDeleted(status);
  return err;
}

}  // namespace

OSErr PBHCreateSync(const FSSpec& file) {
  const Result<Item> item = host::BeginCallOn(file, Access::kChange);
  if (!item) return item.error();
  // O_EXCL makes the host refuse a name that is taken, even by a link, so there is no gap between
  // looking and making.
  host::Descriptor made = host::OpenAt(item->folder(), item->name, O_RDWR | O_CREAT | O_EXCL, DEFFILEMODE);
  if (!made) return host::LastError();
  // An AppleDouble file left from an earlier item of this name would otherwise give the new file
  // its type, flags and resource fork.
  host::RemoveStaleAppleDouble(*item);
  host::NoteNewFile(*item, std::move(made));
  return noErr;
}

Result<FolderID> FSpDirCreate(const FSSpec& folder) {
  const Result<Item> item = host::BeginCallOn(folder, Access::kChange);
  if (!item) return item.failure();
  if (mkdirat(item->folder(), item->name.c_str(), ACCESSPERMS) != 0) return Failure(host::LastError());
  host::RemoveStaleAppleDouble(*item);
  host::FolderTable& folders = item->volume->folders;
  const Result<DirID> id = folders.Child(item->parent, item->name);
  if (!id) return id.failure();
  // A folder made a moment ago holds nothing, so no AppleDouble file can be in it.
  folders[*id].mayHaveAppleDoubles = false;
  return FolderID{folder.vRefNum, *id};
}

OSErr PBHRenameSync(const FSSpec& item, std::string_view newName) {
  const Result<Item> from = host::BeginCallOn(item, Access::kChange);
  if (!from) return from.error();
  const Result<std::string> name = host::HostName(newName);
  if (!name) return name.error();
  // A locked item may be "renamed" to the name it has, since Move then changes nothing. Any other
  // name is refused.
  if (*name != from->name && host::ReadMetadata(*from).isLocked) return fLckdErr;
  return Move(*from, from->Sibling(*name));
}

OSErr PBCatMoveSync(const FSSpec& item, FolderID destination, std::string_view newName) {
  const Result<Item> from = host::BeginCallOn(item, Access::kChange);
  if (!from) return from.error();
  if (destination.vRefNum != item.vRefNum) return diffVolErr;
  const Result<host::FolderHandle> folder = from->volume->folders.Open(destination.dirID);
  if (!folder) return folder.error();
  // An empty name keeps the host's name as it is, without a conversion there and back that could
  // alter it.
  const Result<std::string> name = newName.empty() ? from->name : host::HostName(newName);
  if (!name) return name.error();

  const Item to{from->volume, destination.dirID, *folder, *name};
  if (const OSErr err = Move(*from, to)) return err;
  // TrashFolder has entered the trash folders it found in this set. Only a move that succeeded is
  // recorded, with the path that the item had before.
  if (to.volume->trashFolders.contains(to.parent)) host::NoteTrashed(from->RealPath().value_or({}), to);
  return noErr;
}

OSErr HDelete(const FSSpec& item) {
  const Result<Item> located = host::BeginCallOn(item, Access::kChange);
  if (!located) return located.error();
  const Result<Status> status = located->status();
  if (!status) return status.error();
  if (host::ReadMetadata(*located).isLocked) return fLckdErr;
  host::EndNewFile();
  const OSErr err = S_ISDIR(status->stx_mode)
                        ? DeleteFolder(*located, *status)
                        : host::ErrorOf(unlinkat(located->folder(), located->name.c_str(), 0));
  // The AppleDouble file goes last. If the item cannot be deleted, it keeps its Finder info and
  // resource fork.
  if (!err) host::RemoveAppleDouble(*located);
  return err;
}
