// The routines through which the engine creates, opens, changes and deletes files. None shows a message.
#pragma once

#include "platform/files/catalog.h"
#include "platform/files/forks.h"

constexpr Point kKeepLocation = {-1, -1};  // as a Finder location: the item keeps the one that it has
constexpr MacDate kKeepDate = 0;
constexpr VRefNum kNoVolume = 0x7FFF;  // the catalog's mark for an entry that has none

struct FileDates {
  MacDate creation = kKeepDate;
  MacDate modification = kKeepDate;
};

// dupFNErr leaves the existing file alone. Any other failure leaves no file.
OSErr CreateFile(const FSSpec& file);
OSErr CreateFile(const FSSpec& file, const FInfo& finderInfo, FileDates dates = {});

Result<RefNum> OpenFile(const FSSpec& file, Permission permission, Fork fork);
OSErr CloseFile(RefNum fork);

ReadResult ReadData(RefNum fork, uint64_t offset, MutableByteSpan buffer);
OSErr WriteData(RefNum fork, uint64_t offset, ByteSpan data);
OSErr WriteDataCurPos(RefNum fork, ByteSpan data);
OSErr AppendDataFork(const FSSpec& source, const FSSpec& destination);

// Deletes a locked file too, then serves the interface. After a stop the file is deleted all the same, and
// the result is kUserStopped.
OSErr DeleteFile(const FSSpec& file);

// Of a file or a folder, which keeps its lock.
OSErr RenameFile(const FSSpec& item, std::string_view newName);
bool GetLockedState(const FSSpec& item);

struct FileAttributes {
  FInfo finderInfo;
  FileDates dates;
};

// A folder gives fnfErr.
Result<FileAttributes> GetFileAttributes(const FSSpec& file);
// `fdFldr` is not written.
OSErr SetFileAttributes(const FSSpec& file, const FInfo& finderInfo, FileDates dates = {});
OSErr SetFileDates(const FSSpec& file, FileDates dates);

struct DirAttributes {
  DInfo finderInfo;
  FileDates dates;
  uint32_t scroll = 0;  // 0 is not written
  // Read: the script, extended flags and comment ID. Written, unless 0: its low byte as the script.
  uint32_t scriptWord = 0;
  DirID dirID = 0;  // only read
};

Result<DirAttributes> GetDirAttributes(const FSSpec& folder);
OSErr SetDirAttributes(const FSSpec& folder, const DirAttributes& attributes);
OSErr UpdateParentFolderModDate(const FSSpec& item);

// With an empty name, of the folder itself. To go through a folder's items, use `ListFolder`.
Result<CatInfo> GetCatalogNameInfo(const FSSpec& item);

// Finds the folder of that name, or creates it. A file of that name gives dirNFErr.
Result<FolderID> CreateDirectory(std::string_view name, FolderID parent);

struct ParentFolder {
  FSSpec spec;
  bool atRoot = false;
};

// The folder that holds the item. A volume's root comes with its name, `parID` fsRtDirID and `atRoot`.
Result<ParentFolder> GetParent(const FSSpec& item);

// The folder `levels` above the item, but none higher than one that lies in the root: `atRoot` says that it
// does. For an item that itself lies in the root, `spec` is the item.
Result<ParentFolder> GetnthParent(const FSSpec& item, int levels);

// An ejectable volume that is smaller than `gMaxSearchableDiskSize`.
bool GetIsFloppy(VRefNum volume);
VRefNum GetBootDriveVRefNum();
bool DrvIsEjectable(VRefNum volume);
bool UnmountVolume(VRefNum volume);
