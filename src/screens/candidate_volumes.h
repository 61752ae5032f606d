// The volumes that may receive the installation. The list is built anew whenever a volume comes or goes, so
// readers keep a reference number, never an index or a pointer.
#pragma once

#include "common/messages.h"
#include "platform/files/fsspec.h"
#include "platform/ui/icons.h"

struct VolumeRec {
  // Locked, or foreign where the settings do not accept that.
  bool IsRefused() const;

  Str63 volName;
  uint64_t totalBytes = 0;
  uint64_t freeBytes = 0;
  uint32_t blockSize = 0;
  IconRef iconRef;
  DirID tempDirID = 0;  // of its temporary folder; 0 when it has none
  VRefNum vRefNum = 0;
  uint16_t sigWord = 0;
  bool hasSystemFolder = false;
  bool isLocked = false;
  bool isForeign = false;  // another kind of file system, or a server's
  bool isAutoMounted = false;
  bool supportsCatSearch = false;
  bool hasDesktopDB = false;
  bool over4GB = false;  // of free space, which is then not shown as a number
  CFString displayName;
};

extern std::vector<VolumeRec> gCandidateHdl;
extern int16_t gNumDrives;
extern bool gNeedGatherVolumes;  // a volume came or went; the main loop rebuilds the list

enum class GatherPass {
  kFirst,  // the first volume becomes the destination; the list may turn out empty
  kAgain,  // the same only when the destination's volume has gone
  kAgainAndRedraw,
};

void GatherVolumes(GatherPass pass);
void UpdateFreeSizes();

// `gNumDrives` when the volume is not a candidate.
int vRefNum2Index(VRefNum volume);
// Null when it is not.
VolumeRec* FindCandidateVolume(VRefNum volume);

// A copy, for those who go on to run external code or to handle events. Nothing when it is no candidate.
std::optional<VolumeRec> DestinationVolume();

inline Result<FolderID> FirstCandidateRoot() {
  if (gCandidateHdl.empty()) return Failure(nsvErr);
  return FolderID{gCandidateHdl.front().vRefNum, fsRtDirID};
}

// Whether it is a candidate that has one.
bool VolHasSystemFolder(VRefNum volume);

// The space that the popup's choice needs on a volume with that block size.
uint64_t NeededSize(uint32_t blockSize);

// Whether the destination's volume can take the popup's choice.
bool ValidVolume();

// A size, or the words for more than 4 GB.
Str255 FreeSpaceText(const VolumeRec& volume);

// Why a refused volume is; and what to say of one that is too full, which depends on whether the user can
// choose another.
Message RefusalWarning(const VolumeRec& volume);
Message DiskFullMessage();

// The message, with the volume's name in the place of ^0.
CFString MessageAbout(const VolumeRec& volume, Message message);
