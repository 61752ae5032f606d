// The mounted volumes.
#pragma once

#include "platform/files/fsspec.h"

constexpr uint16_t kHFSPlusSigWord = 0x482B;

struct VolumeInfo {
  VRefNum vRefNum = 0;
  Str31 name;  // for the Unicode name, ask `FSGetUnicodeName` about the root
  uint16_t signature = kHFSPlusSigWord;
  uint16_t fileSystemID = 0;  // not 0 for a remote volume
  uint32_t blockSize = 0;
  uint64_t totalBytes = 0;
  uint64_t freeBytes = 0;  // that this process may use
  bool isLocked = false;

  FolderID root() const { return {vRefNum, fsRtDirID}; }
};

struct VolumeParms {
  bool isRemote = false;
  bool isEjectable = false;
  bool isAutoMounted = false;
  bool supportsLongNames = true;
  bool supportsCatSearch = false;
  bool hasDesktopDB = false;
};

// Looks at the host afresh; the start-up volume comes first. It is cheap enough to be polled a few times a
// second, and does not count as a file call.
std::vector<VRefNum> MountedVolumes();

VRefNum LMGetBootDrive();

// The default folder: the one that holds the executable.
Result<FolderID> HGetVol();

// nsvErr when it is not mounted.
Result<VolumeInfo> PBHGetVInfoSync(VRefNum volume);
Result<VolumeParms> HGetVolParms(VRefNum volume);

// The first of the folders whose windows the Finder is to open, or 0. Each names the next in `frOpenChain`.
Result<DirID> GetOpenFolderChain(VRefNum volume);
OSErr SetOpenFolderChain(VRefNum volume, DirID first);

// Returns when all that was written to the volume is on the disk, which can take long.
OSErr FlushVol(VRefNum volume);

// Asks the host to let the disk go. fBsyErr for the start-up volume, and when the host refuses.
OSErr UnmountVol(VRefNum volume);
