/*
 * Defines the run's flags with their starting values; the System Folder starts as the system
 * disk's root.
 */
#include "install/run_flags.h"

#include "platform/files/folders.h"

bool gIsUnInstall = false;
bool gEasyInstall = false;
bool gEasyOrChkGestalt = false;
bool gDoCancel = false;
bool gPositionRootItems = false;
bool gInstalledaFile = false;
bool gInstalledRestartItem = false;
VRefNum gUserVRefNum = 0;
FolderID gSystemFolder = {kOnSystemDisk, fsRtDirID};
