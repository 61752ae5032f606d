// Where the software goes: the root of a volume, or a folder.
#pragma once

#include "platform/files/fsspec.h"
#include "platform/ui/icons.h"

struct SFReply {
  VRefNum vRefNum = 0;
  Str63 fName;  // of the folder that was chosen last, or of the volume
};

enum class DestKind { kFolder = 1, kVolumeRoot };

extern SFReply gReply;
extern DirID gDirID;
extern DestKind gDestKind;
extern int16_t gMatchesFound;  // earlier installations that the last search has found

// The folder that was chosen last, which stays on offer while a volume is the destination.
extern VRefNum gFolderVRefNum;  // 0: none
extern DirID gFolderDirID;
extern IconRef gCustomIconRef;

inline FolderID ChosenDestination() { return {gReply.vRefNum, gDirID}; }

enum class EasyRedraw { kYes, kNo };

// To be called by whoever has changed `gReply.vRefNum` or `gDirID`. Fails when there is no such folder.
OSErr ChangedDestination(EasyRedraw redraw);

// The folder that was chosen last, or the root of a volume, becomes the destination.
void UseFolderAsDestination();
void UseVolumeAsDestination(VRefNum volume);

// The long name; that in `gReply` when the folder cannot be found.
CFString GetLongFolderName(FolderID folder);

// The sentence that says what will be installed where.
CFString CreateInstallPrompt();
