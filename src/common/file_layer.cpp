#include "common/file_layer.h"

#include <algorithm>

#include "install/fork_copy.h"
#include "install/stop_polling.h"
#include "platform/core/clock.h"
#include "platform/files/names.h"
#include "platform/files/volumes.h"
#include "shell/settings.h"

namespace {

CatChanges ChangesFor(FileDates dates) {
  CatChanges changes;
  if (dates.creation != kKeepDate) changes.creationDate = dates.creation;
  if (dates.modification != kKeepDate) changes.modificationDate = dates.modification;
  return changes;
}

OSErr ReplaceFinderInfo(const FSSpec& file, const FInfo& old, FInfo wanted, FileDates dates) {
  if (Point(wanted.fdLocation) == kKeepLocation) wanted.fdLocation = old.fdLocation;
  wanted.fdFldr = old.fdFldr;
  CatChanges changes = ChangesFor(dates);
  changes.finderInfo = wanted;
  return PBSetCatInfoSync(file, changes);
}

Result<CatInfo> GetFolderInfo(const FSSpec& folder) {
  const Result<CatInfo> info = PBGetCatInfoSync(folder);
  return info && !info->isFolder ? Failure(dirNFErr) : info;
}

}  // namespace

OSErr CreateFile(const FSSpec& file) { return PBHCreateSync(file); }

OSErr CreateFile(const FSSpec& file, const FInfo& finderInfo, FileDates dates) {
  if (const OSErr err = CreateFile(file)) return err;
  const OSErr err = ReplaceFinderInfo(file, {}, finderInfo, dates);
  // A failure leaves no file behind that the caller would not know it had made.
  if (err) HDelete(file);
  return err;
}

Result<RefNum> OpenFile(const FSSpec& file, Permission permission, Fork fork) {
  return fork == Fork::kData ? FSpOpenDF(file, permission) : FSpOpenRF(file, permission);
}

OSErr CloseFile(RefNum fork) { return fork == 0 ? rfNumErr : FSClose(fork); }

ReadResult ReadData(RefNum fork, uint64_t offset, MutableByteSpan buffer) {
  return FSReadAt(fork, offset, buffer);
}

OSErr WriteData(RefNum fork, uint64_t offset, ByteSpan data) { return FSWriteAt(fork, offset, data); }

OSErr WriteDataCurPos(RefNum fork, ByteSpan data) { return FSWrite(fork, data); }

OSErr AppendDataFork(const FSSpec& source, const FSSpec& destination) {
  const Result<RefNum> output = FSpOpenDF(destination, fsRdWrPerm);
  if (!output) return output.error();
  ScopedFork to(*output);
  const Result<uint64_t> end = GetEOF(to);
  if (!end) return end.error();

  const Result<RefNum> input = FSpOpenDF(source, fsRdPerm);
  if (!input) return input.error();
  const ScopedFork from(*input);
  const Result<uint64_t> length = GetEOF(from);
  if (!length) return length.error();

  const OSErr err =
      copyBytes({.source = from, .destination = to, .destinationOffset = *end, .length = *length});
  if (!err) return to.Close();
  // A part of the source behind the destination's end would leave it spoilt rather than as it was.
  SetEOF(to, *end);
  return err;
}

OSErr DeleteFile(const FSSpec& file) {
  OSErr err = HDelete(file);
  if (err == fLckdErr && HRstFLock(file) == noErr) err = HDelete(file);
  return GiveProgressTime() ? kUserStopped : err;
}

OSErr RenameFile(const FSSpec& item, std::string_view newName) {
  if (!GetLockedState(item)) return PBHRenameSync(item, newName);
  if (const OSErr err = HRstFLock(item)) return err;
  const OSErr err = PBHRenameSync(item, newName);
  // After a failed rename the lock goes back on the item, and not on another that already bears the name.
  HSetFLock(err ? item : ItemIn(item.parent(), newName));
  return err;
}

bool GetLockedState(const FSSpec& item) { return PBGetCatInfoSync(item).value_or({}).isLocked; }

Result<FileAttributes> GetFileAttributes(const FSSpec& file) {
  const Result<CatInfo> info = PBGetCatInfoSync(file);
  if (!info) return info.failure();
  if (info->isFolder) return Failure(fnfErr);
  return FileAttributes{info->finderInfo, {info->creationDate, info->modificationDate}};
}

OSErr SetFileAttributes(const FSSpec& file, const FInfo& finderInfo, FileDates dates) {
  const Result<FInfo> old = FSpGetFInfo(file);
  return old ? ReplaceFinderInfo(file, *old, finderInfo, dates) : old.error();
}

OSErr SetFileDates(const FSSpec& file, FileDates dates) {
  if (const OSErr err = FSpGetFInfo(file).error()) return err;
  return PBSetCatInfoSync(file, ChangesFor(dates));
}

Result<DirAttributes> GetDirAttributes(const FSSpec& folder) {
  const Result<CatInfo> info = GetFolderInfo(folder);
  if (!info) return info.failure();
  const DXInfo& extended = info->extendedInfo;
  return DirAttributes{.finderInfo = AsDInfo(info->finderInfo),
                       .dates = {info->creationDate, info->modificationDate},
                       .scroll = extended.frScroll,
                       .scriptWord = uint32_t{extended.frScript} << 24 | extended.frXFlags << 16 |
                                     static_cast<uint16_t>(extended.frComment),
                       .dirID = info->dirID};
}

OSErr SetDirAttributes(const FSSpec& folder, const DirAttributes& attributes) {
  const Result<CatInfo> old = GetFolderInfo(folder);
  if (!old) return old.error();
  FInfo finderInfo = AsFInfo(attributes.finderInfo);
  const Point oldLocation = old->finderInfo.fdLocation;
  if (Point(finderInfo.fdLocation) == kKeepLocation && oldLocation != Point{}) {
    finderInfo.fdLocation = oldLocation;
  }
  DXInfo extended = old->extendedInfo;
  if (attributes.scroll != 0) extended.frScroll = attributes.scroll;
  if (attributes.scriptWord != 0) extended.frScript = static_cast<uint8_t>(attributes.scriptWord);

  CatChanges changes = ChangesFor(attributes.dates);
  changes.finderInfo = finderInfo;
  changes.extendedInfo = extended;
  return PBSetCatInfoSync(folder, changes);
}

OSErr UpdateParentFolderModDate(const FSSpec& item) {
  const FSSpec folder = ItemIn(item.parent(), {});
  const Result<DirAttributes> old = GetDirAttributes(folder);
  return old ? SetDirAttributes(folder, {old->finderInfo, {.modification = GetDateTime()}}) : old.error();
}

Result<CatInfo> GetCatalogNameInfo(const FSSpec& item) { return PBGetCatInfoSync(item); }

Result<FolderID> CreateDirectory(std::string_view name, FolderID parent) {
  const FSSpec folder = ItemIn(parent, name);
  // A file of that name gives dirNFErr, since its ID would otherwise be taken for a folder to fill.
  return ItemExists(folder) ? FSpGetDirectoryID(folder) : FSpDirCreate(folder);
}

Result<ParentFolder> GetParent(const FSSpec& item) {
  Result<FSSpec> folder = FSMakeFSSpec(item.parent());
  if (!folder) return folder.failure();
  const bool isRoot = folder->parID == fsRtParID;
  if (isRoot) folder->parID = fsRtDirID;
  return ParentFolder{*folder, isRoot};
}

Result<ParentFolder> GetnthParent(const FSSpec& item, int levels) {
  FSSpec reached = item;
  for (int level = 0; level < std::max(levels, 1) && reached.parID != fsRtDirID; ++level) {
    const Result<FSSpec> folder = FSMakeFSSpec(reached.parent());
    if (!folder) return folder.failure();
    reached = *folder;
  }
  return ParentFolder{reached, reached.parID == fsRtDirID};
}

bool GetIsFloppy(VRefNum volume) {
  const Result<VolumeInfo> info = PBHGetVInfoSync(volume);
  // The whole size, since one cut to 32 bits would let a large ejectable disk pass for a floppy.
  return info && info->totalBytes < gMaxSearchableDiskSize && DrvIsEjectable(volume);
}

VRefNum GetBootDriveVRefNum() { return LMGetBootDrive(); }

bool DrvIsEjectable(VRefNum volume) { return HGetVolParms(volume).value_or({}).isEjectable; }

bool UnmountVolume(VRefNum volume) { return volume == kNoVolume || UnmountVol(volume) == noErr; }
