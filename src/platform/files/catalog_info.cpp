// What the catalog says about an item, and the changes that leave it where it is.
#include <fcntl.h>

#include <algorithm>

#include "platform/core/host_clock.h"
#include "platform/core/text_utils.h"
#include "platform/files/catalog.h"
#include "platform/files/host_apple_double.h"
#include "platform/files/host_faults.h"
#include "platform/files/host_folders.h"
#include "platform/files/host_names.h"

using host::Access;
using host::Item;
using host::Metadata;
using host::Status;

namespace {

// chown reads an ID of -1 as "leave it alone". In 32 unsigned bits that is 0xFFFFFFFF.
constexpr uint32_t kUnchangedID = -1;

// A volume's root has the fixed ID fsRtDirID. Any other folder is noted in the volume's folder
// table under its parent and name, and the table gives back the ID. The status must be that of a
// folder.
DirID IDOfFolder(const Item& item, const Status& status) {
  return item.IsVolumeRoot() ? fsRtDirID : item.volume->folders.Note(item.parent, item.name, status);
}

FSPermissionInfo PermissionsOf(const Status& status) {
  return {status.stx_uid, status.stx_gid, status.stx_mode};
}

// A link does not have its stored metadata read. It is given the type and creator that mark a
// link, so setting its Finder info on a file that holds the same target makes a link again. Its
// creation date is the host's modification time.
Metadata MetadataOf(const Item& item, const Status& status) {
  if (!S_ISLNK(status.stx_mode)) return host::ReadMetadata(item);
  return {.finderInfo = {kSymLinkFileType, kSymLinkCreator},
          .creationDate = host::ToMacDate(status.stx_mtime.tv_sec)};
}

struct ExistingItem {
  Item item;
  Status status;
};

// How a file call that only reads an item starts; it fails when the item is not there.
Result<ExistingItem> BeginCallOnExisting(const FSSpec& spec) {
  Result<Item> item = host::BeginCallOn(spec);
  if (!item) return item.failure();
  // BeginCallOn also succeeds for a name that no item has yet, as the calls that create items
  // need. Only the status shows that the item is there.
  const Result<Status> status = item->status();
  if (!status) return status.failure();
  return ExistingItem{std::move(*item), *status};
}

// Not every file system records when a file was born. Without STATX_BTIME in the mask, stx_btime
// holds nothing usable, so the modification time stands in for it.
MacDate HostCreationDate(const Status& status) {
  return host::ToMacDate((status.stx_mask & STATX_BTIME ? status.stx_btime : status.stx_mtime).tv_sec);
}

// Lays the given changes over the stored metadata and writes the result only if it differs. The
// modification date is not handled here, as the host keeps it; PBSetCatInfoSync sets it
// afterwards.
OSErr ChangeMetadata(const Item& item, const CatChanges& changes) {
  const Metadata old = host::ReadMetadata(item);
  Metadata metadata = old;
  if (changes.finderInfo) metadata.finderInfo = *changes.finderInfo;
  if (changes.extendedInfo) metadata.extendedInfo = *changes.extendedInfo;
  if (changes.creationDate) metadata.creationDate = *changes.creationDate;

  if (metadata.MarksLink()) {
    const Result<Status> status = item.status();
    if (!status) return status.error();
    // The target must be in the data fork before a link can be made. An empty file therefore just
    // has its type and creator stored below, and stays a file for now.
    if (S_ISREG(status->stx_mode) && status->stx_size > 0) return host::TurnIntoLink(item);
  }
  const bool isSame = AsText(BytesOf(metadata)) == AsText(BytesOf(old));
  // With nothing to write, the status is still asked for, so that a missing item gives its error
  // and not noErr.
  return isSame ? item.status().error() : host::WriteMetadata(item, metadata);
}

OSErr SetLock(const FSSpec& spec, bool locked) {
  const Result<Item> item = host::BeginCallOn(spec, Access::kChange);
  if (!item) return item.error();
  Metadata metadata = host::ReadMetadata(*item);
  // The exchange puts in the new state and yields the old one. If they are equal nothing is
  // written, but a missing item is still reported.
  if (std::exchange(metadata.isLocked, locked) == locked) return item->status().error();
  return host::WriteMetadata(*item, metadata);
}

// Hides what the platform itself keeps on the disk: AppleDouble files, and the folders that
// TemporaryFolder makes. The mount point test comes last, so that it is made just for folders that
// no prefix has ruled out.
bool IsHidden(const host::FolderHandle& folder, const host::Entry& entry) {
  if (entry.name.starts_with(host::kAppleDoublePrefix)) return true;
  return entry.isFolder &&
         (entry.name.starts_with(host::kTemporaryFolderPrefix) || host::IsMountPoint(folder, entry.name));
}

using Visitor = std::function<bool(const FSSpec&, bool)>;

// False when `visit` has had enough.
bool VisitContents(FolderID folder, const std::vector<FolderEntry>& entries, const Visitor& visit) {
  for (const FolderEntry& entry : entries) {
    const FSSpec item = ItemIn(folder, entry.name);
    if (!visit(item, entry.isFolder)) return false;
    if (!entry.isFolder) continue;
    // The ID is looked up after the visit, so a folder that `visit` has deleted or moved away is
    // passed over. One that cannot be listed counts as empty and does not stop the walk.
    const Result<FolderID> inner = FSpGetDirectoryID(item);
    if (inner && !VisitContents(*inner, ListFolder(*inner).value_or({}), visit)) return false;
  }
  return true;
}

}  // namespace

Result<CatInfo> PBGetCatInfoSync(const FSSpec& item) {
  const Result<ExistingItem> existing = BeginCallOnExisting(item);
  if (!existing) return existing.failure();
  const auto& [located, status] = *existing;

  const Metadata metadata = MetadataOf(located, status);
  CatInfo info{
      .spec = located.spec(),
      .isFolder = S_ISDIR(status.stx_mode),
      .isLocked = metadata.isLocked != 0,
      .finderInfo = metadata.finderInfo,
      .extendedInfo = metadata.extendedInfo,
      .creationDate = metadata.creationDate ? metadata.creationDate.value() : HostCreationDate(status),
      .modificationDate = host::ToMacDate(status.stx_mtime.tv_sec),
      .permissions = PermissionsOf(status)};
  if (info.isFolder) {
    info.dirID = IDOfFolder(located, status);
  } else {
    // For a symbolic link this is the length of the target's path: a link to "/opt" has 4 bytes of
    // data.
    info.dataLength = status.stx_size;
    const Result<host::AppleDouble> companion = host::AppleDouble::Open(located);
    if (companion.error() == tmfoErr) return companion.failure();  // or a copy would go without the fork
    // Any other failure to open the companion leaves the resource fork length at 0.
    if (companion) info.rsrcLength = companion->forkLength();
  }
  return info;
}

OSErr PBSetCatInfoSync(const FSSpec& item, const CatChanges& changes) {
  const Result<Item> located = host::BeginCallOn(item, Access::kChange);
  if (!located) return located.error();
  if (const OSErr err = ChangeMetadata(*located, changes)) return err;
  if (!changes.modificationDate) return noErr;
  // The first entry is the access time, which UTIME_OMIT leaves alone. The second has whole
  // seconds only. AT_SYMLINK_NOFOLLOW dates a link itself, also one that ChangeMetadata has just
  // made.
  const timespec times[] = {{.tv_nsec = UTIME_OMIT},
                            {.tv_sec = host::FromMacDate(*changes.modificationDate)}};
  return host::ErrorOf(utimensat(located->folder(), located->name.c_str(), times, AT_SYMLINK_NOFOLLOW));
}

Result<FInfo> FSpGetFInfo(const FSSpec& file) {
  const Result<ExistingItem> existing = BeginCallOnExisting(file);
  if (!existing) return existing.failure();
  if (S_ISDIR(existing->status.stx_mode)) return Failure(fnfErr);
  return MetadataOf(existing->item, existing->status).finderInfo;
}

// Reads the flags, changes the bits in `mask` and keeps the others. With flags of 0x0100, turning
// on kIsInvisible (0x4000) gives 0x4100, and turning it off again gives 0x0100. ChangeMetadata
// writes nothing if the flag already stood as wanted.
OSErr FSpSetFinderFlag(const FSSpec& item, uint16_t mask, bool on) {
  const Result<Item> located = host::BeginCallOn(item, Access::kChange);
  if (!located) return located.error();
  FInfo info = host::ReadMetadata(*located).finderInfo;
  info.fdFlags = on ? info.fdFlags | mask : info.fdFlags & ~mask;
  return ChangeMetadata(*located, {.finderInfo = info});
}

OSErr HSetFLock(const FSSpec& item) { return SetLock(item, true); }

OSErr HRstFLock(const FSSpec& item) { return SetLock(item, false); }

// It could not report a failure, so it does not count as a file call.
bool ItemExists(const FSSpec& item) {
  const Result<Item> located = host::Locate(item);
  return located && located->status();
}

Result<FolderID> FSpGetDirectoryID(const FSSpec& folder) {
  const Result<ExistingItem> existing = BeginCallOnExisting(folder);
  if (!existing) return existing.failure();
  if (!S_ISDIR(existing->status.stx_mode)) return Failure(dirNFErr);
  return FolderID{folder.vRefNum, IDOfFolder(existing->item, existing->status)};
}

Result<FSPermissionInfo> FSGetPermissions(const FSSpec& item) {
  const Result<ExistingItem> existing = BeginCallOnExisting(item);
  if (!existing) return existing.failure();
  return PermissionsOf(existing->status);
}

OSErr FSSetMode(const FSSpec& item, uint16_t mode) {
  const Result<Item> located = host::BeginCallOn(item, Access::kChange);
  if (!located) return located.error();
  if ((mode & kModeSymbolicLink) == kModeSymbolicLink) return host::TurnIntoLink(*located);
  return host::ChangeAccessOfBoth(*located, [&] { return host::ChangeMode(*located, mode); });
}

OSErr FSSetOwner(const FSSpec& item, std::optional<uint32_t> userID, std::optional<uint32_t> groupID) {
  const Result<Item> located = host::BeginCallOn(item, Access::kChange);
  if (!located) return located.error();
  return host::ChangeAccessOfBoth(*located, [&] {
    // An ID that was left out goes on as kUnchangedID, so that owner and group can be set
    // separately.
    return host::ChangeOwner(*located, userID.value_or(kUnchangedID), groupID.value_or(kUnchangedID));
  });
}

OSErr FSSetPermissions(const FSSpec& item, const FSPermissionInfo& permissions) {
  uint16_t mode = permissions.mode;
  if (FSSetOwner(item, permissions.userID, permissions.groupID) != noErr) {
    // A program must not come to run with the rights of an owner that it was never meant to have.
    mode &= ~(S_ISUID | S_ISGID);
    // An ordinary user may not give a file away but can often still set its group, so the group is
    // tried by itself. Its failure is not reported.
    FSSetOwner(item, std::nullopt, permissions.groupID);
  }
  // The mode comes last because Linux may clear the set-user-ID and set-group-ID bits when the
  // owner or group changes.
  return FSSetMode(item, mode);
}

Result<std::vector<FolderEntry>> ListFolder(FolderID folder) {
  if (const OSErr err = host::BeginFileCall()) return Failure(err);
  host::Volume* volume = host::FindVolume(folder.vRefNum);
  if (!volume) return Failure(nsvErr);
  const Result<host::FolderHandle> handle = volume->folders.Open(folder.dirID);
  if (!handle) return handle.failure();
  const Result<std::vector<host::Entry>> found = host::ReadEntries((*handle)->get());
  if (!found) return found.failure();

  std::vector<FolderEntry> entries;
  entries.reserve(found->size());
  for (const host::Entry& entry : *found) {
    // Entries carry the short name, which fits a Str31 and can be handed back in an FSSpec. The
    // sort below therefore goes by short names too.
    if (!IsHidden(*handle, entry)) entries.push_back({host::ShortName(entry.name), entry.isFolder});
  }
  std::sort(entries.begin(), entries.end(),
            [](const FolderEntry& a, const FolderEntry& b) { return CompareString(a.name, b.name) < 0; });
  return entries;
}

OSErr FSpIterateDirectory(const FSSpec& folder, const Visitor& visit) {
  const Result<FolderID> top = FSpGetDirectoryID(folder);
  if (!top) return top.error();
  const Result<std::vector<FolderEntry>> entries = ListFolder(*top);
  // A visitor that stops the walk is no failure: the result is noErr. Only an error in finding or
  // listing the top folder is returned.
  if (entries) VisitContents(*top, *entries, visit);
  return entries.error();
}
