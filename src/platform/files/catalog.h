// Files and folders: asking about them, and making, changing, moving and deleting them.
//
// No call follows a symbolic link: a link is a file. A name that is "." or "..", begins with "._", or holds a
// colon or a zero byte gives bdNamErr. A missing item gives fnfErr, a missing folder ID dirNFErr.
#pragma once

#include <functional>

#include "platform/files/finder_info.h"
#include "platform/files/fsspec.h"

constexpr uint16_t kModeTypeBits = 0xF000;
constexpr uint16_t kModeSymbolicLink = 0xA000;

struct FSPermissionInfo {
  uint32_t userID = 0;  // both as the host numbers them
  uint32_t groupID = 0;
  uint16_t mode = 0;  // type and permission bits
};

struct CatInfo {
  FSSpec spec;  // with the item's name, however it was asked for; a volume's root lies in fsRtParID
  bool isFolder = false;
  bool isLocked = false;
  DirID dirID = 0;   // a folder's own
  FInfo finderInfo;  // of a folder, see `AsDInfo`
  DXInfo extendedInfo;
  MacDate creationDate = 0;
  MacDate modificationDate = 0;
  uint64_t dataLength = 0;
  uint64_t rsrcLength = 0;
  FSPermissionInfo permissions;

  FolderID folder() const { return {spec.vRefNum, dirID}; }
  bool HasFinderFlag(uint16_t mask) const { return (finderInfo.fdFlags & mask) != 0; }
  bool IsSymbolicLink() const { return (permissions.mode & kModeTypeBits) == kModeSymbolicLink; }
};

Result<CatInfo> PBGetCatInfoSync(const FSSpec& item);
inline Result<CatInfo> PBGetCatInfoSync(FolderID folder) { return PBGetCatInfoSync(ItemIn(folder, {})); }

// What is left out stays as it is.
struct CatChanges {
  std::optional<FInfo> finderInfo;
  std::optional<DXInfo> extendedInfo;
  std::optional<MacDate> creationDate;
  std::optional<MacDate> modificationDate;
};

// The type and creator of a symbolic link make a file one, as soon as its data fork holds the target.
OSErr PBSetCatInfoSync(const FSSpec& item, const CatChanges& changes);

// Fails for a folder, with fnfErr.
Result<FInfo> FSpGetFInfo(const FSSpec& file);
OSErr FSpSetFinderFlag(const FSSpec& item, uint16_t mask, bool on = true);
inline OSErr FSpSetIsInvisible(const FSSpec& item) { return FSpSetFinderFlag(item, kIsInvisible); }
inline OSErr FSpSetHasCustomIcon(const FSSpec& item) { return FSpSetFinderFlag(item, kHasCustomIcon); }

// A locked item cannot be deleted, renamed or opened for writing.
OSErr HSetFLock(const FSSpec& item);
OSErr HRstFLock(const FSSpec& item);

// These three cost a fraction of `PBGetCatInfoSync`.
bool ItemExists(const FSSpec& item);
Result<FolderID> FSpGetDirectoryID(const FSSpec& folder);  // dirNFErr when it is a file
Result<FSPermissionInfo> FSGetPermissions(const FSSpec& item);

// With the type bits of a symbolic link, a file becomes one. A link has no permissions to set.
OSErr FSSetMode(const FSSpec& item, uint16_t mode);
OSErr FSSetOwner(const FSSpec& item, std::optional<uint32_t> userID, std::optional<uint32_t> groupID);
// The owner and group where this process may set them, and the mode.
OSErr FSSetPermissions(const FSSpec& item, const FSPermissionInfo& permissions);

struct FolderEntry {
  Str31 name;
  bool isFolder = false;
};

// What a folder holds at this moment, in name order, without the places where other volumes are mounted.
Result<std::vector<FolderEntry>> ListFolder(FolderID folder);

// Tells `visit` of everything below a folder, of each folder before its contents, until it returns false.
OSErr FSpIterateDirectory(const FSSpec& folder,
                          const std::function<bool(const FSSpec& item, bool isFolder)>& visit);

// None of these replaces an item: a name that is taken gives dupFNErr.
OSErr PBHCreateSync(const FSSpec& file);
Result<FolderID> FSpDirCreate(const FSSpec& folder);
OSErr PBHRenameSync(const FSSpec& item, std::string_view newName);
// Within a volume. The item keeps its name unless another is given.
OSErr PBCatMoveSync(const FSSpec& item, FolderID destination, std::string_view newName = {});

// fBsyErr for a folder that is not empty, fLckdErr for a locked item.
OSErr HDelete(const FSSpec& item);
