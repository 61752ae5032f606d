#include "platform/files/host_item.h"

#include <fcntl.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>

#include "platform/core/text_utils.h"
#include "platform/files/host_faults.h"
#include "platform/files/host_metadata.h"
#include "platform/files/host_names.h"

namespace host {
namespace {

// A shortened name that another process made means nothing here until the long one has been seen.
void LearnNames(FolderTable::Folder& folder, int descriptor) {
  if (std::exchange(folder.namesAreKnown, true)) return;
  for (const Entry& entry : ReadEntries(descriptor).value_or({})) ShortName(entry.name);
}

Result<Item> LocateFolder(Volume& volume, DirID id) {
  if (const OSErr err = volume.folders.Confirm(id)) return Failure(err);
  const FolderTable::Folder& folder = volume.folders[id];
  const Result<FolderHandle> handle = volume.folders.Open(id == fsRtDirID ? id : folder.parent);
  if (!handle) return handle.failure();
  return Item{&volume, folder.parent, *handle, id == fsRtDirID ? "." : folder.name};
}

}  // namespace

FSSpec Item::spec() const { return {volume->vRefNum, parent, ShortName(displayName())}; }

Item Item::Scratch() const {
  // Neither a name that was left by a crash nor one that was guessed may stand in the way.
  return Sibling(std::string(kAppleDoublePrefix) + "~" +
                 std::to_string(uint64_t{arc4random()} << 32 | arc4random()));
}

Result<std::string> Item::RealPath() const {
  Result<std::string> path = ReadLinkAt(AT_FDCWD, PathOfDescriptor(folder()));
  if (!path || IsVolumeRoot()) return path;
  // The host marks the path of a folder that has been deleted, and that must not pass for a name.
  if (const Result<Status> status = StatusAt(folder()); !status || status->stx_nlink == 0) {
    return Failure(dirNFErr);
  }
  return (*path == "/" ? "" : *path) + "/" + name;
}

Result<Item> Locate(const FSSpec& spec, Access access) {
  Volume* volume = FindVolume(spec.vRefNum);
  if (!volume) return Failure(nsvErr);
  if (access == Access::kChange && volume->mount.isLocked) return Failure(vLckdErr);
  if (spec.name.empty()) return LocateFolder(*volume, spec.parID);
  if (spec.parID == fsRtParID) {
    if (!EqualString(spec.name, ShortName(volume->name), TextMatch::kIgnoreCase)) return Failure(fnfErr);
    return LocateFolder(*volume, fsRtDirID);
  }

  Result<FolderHandle> handle = volume->folders.Open(spec.parID);
  if (!handle) return handle.failure();
  if (IsUnknownShortName(spec.name)) LearnNames(volume->folders[spec.parID], (*handle)->get());
  Result<std::string> name = HostName(spec.name.view());
  if (!name) return name.failure();
  return Item{volume, spec.parID, std::move(*handle), std::move(*name)};
}

Result<Item> BeginCallOn(const FSSpec& spec, Access access) {
  if (const OSErr err = BeginFileCall()) return Failure(err);
  Result<Item> item = Locate(spec, access);
  if (item) EndNewFileUnlessFor(*item);
  return item;
}

OSErr CommitScratch(const Item& scratch, const Item& item, OSErr err) {
  EndNewFile();
  if (!err) err = ErrorOf(renameat(scratch.folder(), scratch.name.c_str(), item.folder(), item.name.c_str()));
  if (err) unlinkat(scratch.folder(), scratch.name.c_str(), 0);
  return err;
}

}  // namespace host
