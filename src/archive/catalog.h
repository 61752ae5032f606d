// The archive's catalog in memory. It is loaded once and lives for the whole run; the install run, the
// actions and the screens keep their state in its records.
#pragma once

#include "archive/format.h"
#include "archive/package.h"

constexpr OSType kShellScriptCode = "shsc"_os;
constexpr OSType kAppleScriptCode = "scpt"_os;

// External code. Whoever runs it keeps what it has loaded, by the record's index.
struct CodeRec {
  Str31 codeName;       // one that ends in ".bundle" is a plug-in
  OSType codeKind = 0;  // the type of the code's resource; 0: the record is passed over
  ResID resID = 0;
  uint32_t codeValue = 0;
};

constexpr uint32_t kCDROMDisk = 3;

// Disk i holds segment i + 1.
struct DiskRec {
  Str31 diskName;
  uint32_t diskKind = 0;
  uint32_t billboardPict = 0;
  uint32_t archiveID = 0;
  uint32_t dataLength = 0;  // of the first segment
  uint32_t segmentNumber = 0;
};

// In install order: a folder is followed by its contents, one `depth` further in.
extern std::vector<FileItemRec> gfFiles;
extern int32_t gnFiles;
// Long names. The bytes of a sub-launch action's slot are its options.
extern std::vector<Str255> gFriendlyHdl;
// External code can change an entry's index at will, so only an index inside the list names a slot.
inline bool HasSlot(const FileItemRec& item) {
  return HasExtraStorage(item) && item.friendlyIndex < std::ssize(gFriendlyHdl);
}
inline bool HasFriendlySlot(const FileItemRec& item) { return HasSlot(item) && !item.IsAction(); }

extern std::vector<PackageRec> gPackages;
extern int16_t gnPackages;
extern bool gHasAnyChildren;  // some package is nested

extern BBHdrRec gBBHdrRec;
extern std::vector<IBBRec> gBBRecHdl;

extern std::vector<CodeRec> gCodes;
extern int16_t gnCodes;

extern std::vector<DiskRec> gArcDiskHdl;
extern int16_t gArcnDisks;

// A find action for an earlier installation. With no criteria there is no default location.
extern FileItemRec gDefInstallLoc;

extern int16_t gTotalSegments;
extern RefNum gSeg1RefNum;  // stays open for the install run

// The index of the first entry after `index` that does not lie inside it.
int EndOfContents(int index);
